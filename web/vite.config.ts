/// <reference types="vitest/config" />
import { resolve } from "node:path";
import tailwindcss from "@tailwindcss/vite";
import react from "@vitejs/plugin-react";
import { defineConfig } from "vite";
import { routeShells } from "./build/routeShells";
import { readFrontEndSettings } from "./build/settings";

const outDir = resolve(__dirname, "out");

export default defineConfig({
  plugins: [react(), tailwindcss(), routeShells(outDir)],
  define: {
    __WF_SETTINGS__: JSON.stringify(readFrontEndSettings(resolve(__dirname, "../config"))),
  },
  resolve: { alias: { "@": resolve(__dirname, "src") } },
  build: {
    outDir,
    emptyOutDir: true,
    assetsDir: "static",
    // Fonts and images stay separate files; the native shell compresses every file itself.
    assetsInlineLimit: 0,
    // Pages and the modules loaded on demand share small modules; merging the smallest of the
    // resulting chunks keeps a route change to one or two requests.
    rollupOptions: { output: { experimentalMinChunkSize: 16000 } },
  },
  test: {
    environment: "jsdom",
    globals: true,
    setupFiles: ["./test/setup.ts"],
    include: ["test/**/*.test.{ts,tsx}"],
    testTimeout: 10000,
    restoreMocks: true,
  },
});
