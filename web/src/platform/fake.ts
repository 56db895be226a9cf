// In-memory stand-in for the native bridge: records every call, answers from a script and
// delivers events, so tests and a plain browser preview run without the desktop shell.
import type { BridgeChannel, EventHandler, InvokeArgs, WrenfoldBridge } from "./types";

export interface RecordedCall {
  cmd: string;
  args: InvokeArgs | undefined;
}

type Answer = (args: InvokeArgs | undefined) => unknown;

export interface FakeBridge extends WrenfoldBridge {
  readonly calls: RecordedCall[];
  readonly emitted: Array<{ event: string; payload: unknown }>;
  /** Answers `cmd` with a value, or with what a function returns (a throw rejects the call). */
  answer(cmd: string, value: unknown): void;
  /** Makes `cmd` reject with `error`. */
  fail(cmd: string, error: unknown): void;
  /** Delivers an event to the page listeners, as the native side would. */
  fire(event: string, payload?: unknown): void;
  /** Posts a message to a channel that was sent in invoke's args. */
  post(channelId: number, message: unknown): void;
  callsOf(cmd: string): RecordedCall[];
  listenerCount(event: string): number;
  reset(): void;
}

const CHANNEL_PREFIX = "__CHANNEL__:";

export function createFakeBridge(): FakeBridge {
  const calls: RecordedCall[] = [];
  const emitted: Array<{ event: string; payload: unknown }> = [];
  const answers = new Map<string, Answer>();
  const listeners = new Map<string, Map<number, EventHandler>>();
  const channels = new Map<number, BridgeChannel>();
  let nextListenerId = 1;
  let nextChannelId = 1;

  class FakeChannel<T = unknown> implements BridgeChannel<T> {
    readonly id: number;
    onmessage: (message: T) => void;
    constructor(onmessage?: (message: T) => void) {
      this.id = nextChannelId++;
      this.onmessage = onmessage ?? (() => undefined);
      channels.set(this.id, this as BridgeChannel);
    }
    toJSON(): string {
      return `${CHANNEL_PREFIX}${this.id}`;
    }
  }

  const deliver = (event: string, payload: unknown) => {
    for (const handler of [...(listeners.get(event)?.values() ?? [])]) {
      handler({ event, payload });
    }
  };

  // Channels travel as their wire text, exactly as the real bridge sends them.
  const serialise = (args: InvokeArgs | undefined): InvokeArgs | undefined => {
    if (args === undefined || args instanceof Uint8Array || args instanceof ArrayBuffer) return args;
    return JSON.parse(JSON.stringify(args)) as Record<string, unknown>;
  };

  const bridge: FakeBridge = {
    calls,
    emitted,
    Channel: FakeChannel,
    async invoke(cmd, args) {
      const sent = serialise(args);
      calls.push({ cmd, args: sent });
      const answer = answers.get(cmd);
      if (!answer) throw `Command ${cmd} not found`;
      return answer(sent);
    },
    async listen(event, handler) {
      const id = nextListenerId++;
      if (!listeners.has(event)) listeners.set(event, new Map());
      listeners.get(event)!.set(id, handler);
      return id;
    },
    async unlisten(event, id) {
      listeners.get(event)?.delete(id);
    },
    async emit(event, payload) {
      emitted.push({ event, payload: payload ?? null });
      deliver(event, payload ?? null);
    },
    answer(cmd, value) {
      answers.set(cmd, typeof value === "function" ? (value as Answer) : () => value);
    },
    fail(cmd, error) {
      answers.set(cmd, () => {
        throw error;
      });
    },
    fire(event, payload) {
      deliver(event, payload ?? null);
    },
    post(channelId, message) {
      channels.get(channelId)?.onmessage(message);
    },
    callsOf(cmd) {
      return calls.filter((call) => call.cmd === cmd);
    },
    listenerCount(event) {
      return listeners.get(event)?.size ?? 0;
    },
    reset() {
      calls.length = 0;
      emitted.length = 0;
      answers.clear();
      listeners.clear();
      channels.clear();
      installPreviewAnswers(bridge);
    },
  };
  installPreviewAnswers(bridge);
  return bridge;
}

/** Answers that let the front end start in a plain browser: a version and the default folders. */
function installPreviewAnswers(bridge: FakeBridge) {
  bridge.answer("get_version", "1.5.1");
  bridge.answer("plugin:os|os_type", "linux");
}
