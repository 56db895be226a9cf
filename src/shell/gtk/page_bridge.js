// The page bridge: injected by the shell at document start into the top frame of the app's own
// origin. It is the page's only way to the native side: window.__WRENFOLD__ with invoke, listen,
// unlisten, emit and Channel. Calls travel as JSON texts over the "wrenfold" script-message
// handler and are answered through its reply; every call carries this document's token, which
// no other frame or page knows, so the native side can refuse anything else.
(() => {
  "use strict";
  if (window.__WRENFOLD__) return;

  const token = "__WF_BRIDGE_TOKEN__";
  const osValues = Object.freeze(__WF_OS_VALUES__);
  const messageHandler = window.webkit.messageHandlers.wrenfold;
  const listeners = new Map(); // event name -> Map(listener id -> handler)
  const channels = new Map(); // channel id -> Channel, until the call that carried it ends
  let nextId = 1;
  let carriedChannels = null; // the channels met while one call's arguments are written

  class Channel {
    #onmessage;
    constructor(onmessage) {
      this.id = nextId++;
      this.#onmessage = onmessage ?? (() => {});
      channels.set(this.id, this);
    }
    get onmessage() {
      return this.#onmessage;
    }
    set onmessage(handler) {
      this.#onmessage = handler;
    }
    // A channel inside invoke's arguments travels as its reference.
    toJSON() {
      carriedChannels?.add(this);
      return `__CHANNEL__:${this.id}`;
    }
  }

  function asBytes(args) {
    if (Object.prototype.toString.call(args) === "[object ArrayBuffer]") return new Uint8Array(args);
    if (ArrayBuffer.isView(args)) return new Uint8Array(args.buffer, args.byteOffset, args.byteLength);
    return null;
  }

  function invoke(cmd, args = {}) {
    let message;
    const carried = new Set();
    try {
      carriedChannels = carried;
      const bytes = asBytes(args);
      message = bytes
        ? JSON.stringify({ token, cmd, bytes: Array.from(bytes) })
        : JSON.stringify({ token, cmd, args: args ?? {} });
    } catch (error) {
      return Promise.reject(String(error));
    } finally {
      carriedChannels = null;
    }
    // The native side posts a call's channel messages before its answer, so once the call has
    // ended nothing more comes on them: they are dropped instead of kept for ever.
    const forgetCarried = () => {
      for (const channel of carried) channels.delete(channel.id);
    };
    return messageHandler.postMessage(message).then(
      (reply) => {
        forgetCarried();
        if (reply && reply.ok) return reply.value;
        throw reply ? reply.error : "no answer";
      },
      (error) => {
        forgetCarried();
        throw error;
      },
    );
  }

  async function listen(event, handler) {
    const id = nextId++;
    await invoke("plugin:event|listen", { event, handler: id });
    if (!listeners.has(event)) listeners.set(event, new Map());
    listeners.get(event).set(id, handler);
    return id;
  }

  async function unlisten(event, id) {
    listeners.get(event)?.delete(id);
    await invoke("plugin:event|unlisten", { event, eventId: id });
  }

  async function emit(event, payload) {
    await invoke("plugin:event|emit", { event, payload: payload === undefined ? null : payload });
  }

  // Called by the native side (script evaluation) to deliver events and channel messages.
  const fromNative = Object.freeze({
    event(event, payload) {
      const handlers = listeners.get(event);
      if (!handlers) return;
      for (const [id, handler] of [...handlers]) {
        try {
          handler({ event, id, payload });
        } catch (error) {
          console.error(error);
        }
      }
    },
    channel(id, message) {
      const channel = channels.get(id);
      if (!channel) return;
      try {
        channel.onmessage(message);
      } catch (error) {
        console.error(error);
      }
    },
  });

  Object.defineProperty(window, "__WRENFOLD_NATIVE__", { value: fromNative });
  Object.defineProperty(window, "__WRENFOLD__", {
    value: Object.freeze({ invoke, listen, unlisten, emit, Channel, os: osValues }),
    enumerable: true,
  });
})();
