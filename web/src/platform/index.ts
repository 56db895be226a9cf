// Everything the front end uses of the native side.
export { BRIDGE_MISSING, bridge, fakeBridge, hasBridge, isNative } from "./bridge";
export { createChannel, emit, errorText, invoke, listen, type Unlisten } from "./core";
export * from "./commands";
export { NATIVE_EVENT_NAMES } from "./events";
export type * from "./events";
export * from "./plugins";
export type * from "./records";
export type * from "./types";
export { createFakeBridge, type FakeBridge, type RecordedCall } from "./fake";
export { useEvent } from "./useEvent";
