import { bridge } from "./bridge";
import type { EventName, EventPayloads } from "./events";
import type { BridgeChannel, EventHandler, InvokeArgs } from "./types";

export function invoke<T = unknown>(cmd: string, args?: InvokeArgs): Promise<T> {
  return bridge().invoke(cmd, args) as Promise<T>;
}

export type Unlisten = () => void;

/** Registers a page listener; the returned function removes it (safe to call more than once). */
export async function listen<E extends EventName>(
  event: E,
  handler: EventHandler<EventPayloads[E]>,
): Promise<Unlisten> {
  const b = bridge();
  const id = await b.listen(event, handler as EventHandler);
  let active = true;
  return () => {
    if (!active) return;
    active = false;
    void b.unlisten(event, id).catch((error: unknown) => console.error(`Failed to unlisten ${event}`, error));
  };
}

export function emit(event: string, payload?: unknown): Promise<void> {
  return bridge().emit(event, payload);
}

export function createChannel<T>(onmessage?: (message: T) => void): BridgeChannel<T> {
  const Channel = bridge().Channel;
  return new Channel<T>(onmessage);
}

/** The error of a rejected call as text: the bridge rejects with a string for every error. */
export function errorText(error: unknown): string {
  if (typeof error === "string") return error;
  if (error instanceof Error) return error.message;
  try {
    return JSON.stringify(error);
  } catch {
    return String(error);
  }
}
