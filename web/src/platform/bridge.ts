// The one place that reaches window.__WRENFOLD__. The built program runs only on the bridge the
// desktop shell injects; the in-memory fake serves tests and the browser preview, and only once
// one of them chose it with fakeBridge(). A missing bridge is never papered over with fake data.
import { createFakeBridge, type FakeBridge } from "./fake";
import type { WrenfoldBridge } from "./types";

export const BRIDGE_MISSING = "the native bridge (window.__WRENFOLD__) is missing";

let chosenFake: FakeBridge | undefined;

const nativeBridge = (): WrenfoldBridge | undefined =>
  typeof window !== "undefined" ? window.__WRENFOLD__ : undefined;

/** The native bridge, else the fake a test or the preview chose; anything else is an error. */
export function bridge(): WrenfoldBridge {
  const native = nativeBridge();
  if (native) return native;
  if (chosenFake) return chosenFake;
  throw new Error(BRIDGE_MISSING);
}

/** False when the page has no way to the native side: the page must not start then. */
export const hasBridge = (): boolean => nativeBridge() !== undefined || chosenFake !== undefined;

/** True when the page runs inside the desktop shell rather than on the in-memory fake. */
export const isNative = (): boolean => nativeBridge() !== undefined;

/** Chooses the in-memory fake (tests, the browser preview, benches) and returns it for scripting. */
export function fakeBridge(): FakeBridge {
  if (isNative()) throw new Error("the native bridge is present; there is no fake to script");
  chosenFake ??= createFakeBridge();
  return chosenFake;
}
