// The one place that reaches window.__WRENFOLD__; without a native shell the fake takes its place.
import { createFakeBridge, type FakeBridge } from "./fake";
import type { WrenfoldBridge } from "./types";

let fallback: FakeBridge | undefined;

export function bridge(): WrenfoldBridge {
  if (typeof window !== "undefined" && window.__WRENFOLD__) return window.__WRENFOLD__;
  fallback ??= createFakeBridge();
  return fallback;
}

/** True when the page runs inside the desktop shell rather than on the in-memory fake. */
export function isNative(): boolean {
  return typeof window !== "undefined" && window.__WRENFOLD__ !== undefined;
}

/** The fake in use when no native bridge exists (tests and browser previews). */
export function fakeBridge(): FakeBridge {
  if (isNative()) throw new Error("the native bridge is present; there is no fake to script");
  fallback ??= createFakeBridge();
  return fallback;
}
