import "@testing-library/jest-dom/vitest";
import { cleanup } from "@testing-library/react";
import { afterEach } from "vitest";
import { fakeBridge } from "@/platform";

// The suites run on the in-memory fake, chosen here; the built program never chooses it.
fakeBridge();

afterEach(() => {
  cleanup();
  if (typeof window !== "undefined") {
    window.localStorage.clear();
    fakeBridge().reset();
  }
});
