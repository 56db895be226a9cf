// Writes one page shell per route (and its route payload) beside the built index.html, so the
// native shell's exact-match file lookup finds "/collections/single" as collections/single.html.
import { mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { dirname, join } from "node:path";
import type { Plugin } from "vite";

export const ROUTE_FILES: ReadonlyArray<{ route: string; file: string }> = [
  { route: "/", file: "index" },
  { route: "/assets", file: "assets" },
  { route: "/assets/random", file: "assets/random" },
  { route: "/collections", file: "collections" },
  { route: "/collections/category", file: "collections/category" },
  { route: "/collections/single", file: "collections/single" },
  { route: "/downloaded", file: "downloaded" },
  { route: "/favorites", file: "favorites" },
  { route: "/free", file: "free" },
  { route: "/history", file: "history" },
  { route: "/playlists", file: "playlists" },
  { route: "/login", file: "login" },
  { route: "/login/callback", file: "login/callback" },
  { route: "/logout/callback", file: "logout/callback" },
];

const PAYLOAD_MARKER = "<!--route-payload-->";

export function routePayload(route: string): string {
  return JSON.stringify({ route });
}

export function shellFor(template: string, route: string, notFound = false): string {
  const payload = `<script id="route-payload" type="application/json">${routePayload(route)}</script>`;
  let page = template.replace(PAYLOAD_MARKER, payload);
  if (notFound) {
    page = page.replace("<head>", '<head>\n    <meta name="robots" content="noindex" />');
  }
  return page;
}

export function routeShells(outDir: string): Plugin {
  return {
    name: "wrenfold-route-shells",
    apply: "build",
    closeBundle() {
      const template = readFileSync(join(outDir, "index.html"), "utf8");
      for (const { route, file } of ROUTE_FILES) {
        const shell = join(outDir, `${file}.html`);
        mkdirSync(dirname(shell), { recursive: true });
        writeFileSync(shell, shellFor(template, route));
        writeFileSync(join(outDir, `${file}.txt`), routePayload(route));
      }
      writeFileSync(join(outDir, "404.html"), shellFor(template, "/404", true));
    },
  };
}
