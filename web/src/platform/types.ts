// The surface that the native shell's injected script offers as window.__WRENFOLD__.

export type InvokeArgs = Record<string, unknown> | Uint8Array | ArrayBuffer;

export interface BridgeEvent<T = unknown> {
  event: string;
  payload: T;
}

export type EventHandler<T = unknown> = (event: BridgeEvent<T>) => void;

export interface BridgeChannel<T = unknown> {
  readonly id: number;
  onmessage: (message: T) => void;
}

export interface BridgeChannelConstructor {
  new <T = unknown>(onmessage?: (message: T) => void): BridgeChannel<T>;
}

export interface WrenfoldBridge {
  invoke(cmd: string, args?: InvokeArgs): Promise<unknown>;
  listen(event: string, handler: EventHandler): Promise<number>;
  unlisten(event: string, id: number): Promise<void>;
  emit(event: string, payload?: unknown): Promise<void>;
  Channel: BridgeChannelConstructor;
}

declare global {
  interface Window {
    __WRENFOLD__?: WrenfoldBridge;
  }
}
