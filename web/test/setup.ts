import "@testing-library/jest-dom/vitest";
import { cleanup, configure } from "@testing-library/react";
import { afterEach } from "vitest";
import { fakeBridge } from "@/platform";

// The suites run on the in-memory fake, chosen here; the built program never chooses it.
fakeBridge();

// What a test waits for (loopback requests, a decrypted snapshot, a search index built in a module
// loaded on first use) can take over a second on a loaded machine: waits end on their signal, and
// this is only their bound.
configure({ asyncUtilTimeout: 5000 });

afterEach(() => {
  cleanup();
  if (typeof window !== "undefined") {
    window.localStorage.clear();
    fakeBridge().reset();
  }
});
