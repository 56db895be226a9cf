// A scripted stand-in of the desktop shell's bridge for the browser checks of the built page. The
// built program refuses to start without a bridge, so each check injects this one on purpose.

/**
 * Runs in the page before its scripts (page.addInitScript(installStandInBridge, script)).
 * `answers`: command → value; `events`: command → [event, payload] delivered when it is called;
 * `storage`: localStorage entries set first.
 */
export function installStandInBridge({ answers = {}, events = {}, storage = {} }) {
  for (const [key, value] of Object.entries(storage)) localStorage.setItem(key, value);
  const listeners = new Map();
  let nextId = 1;
  const deliver = (event, payload) => {
    for (const handler of [...(listeners.get(event)?.values() ?? [])]) handler({ event, payload });
  };
  class Channel {
    constructor(onmessage) {
      this.id = nextId++;
      this.onmessage = onmessage ?? (() => undefined);
    }
    toJSON() {
      return `__CHANNEL__:${this.id}`;
    }
  }
  window.__WRENFOLD__ = {
    Channel,
    async invoke(cmd) {
      if (!(cmd in answers)) throw `Command ${cmd} not found`;
      if (cmd in events) deliver(...events[cmd]);
      return answers[cmd];
    },
    async listen(event, handler) {
      const id = nextId++;
      if (!listeners.has(event)) listeners.set(event, new Map());
      listeners.get(event).set(id, handler);
      return id;
    },
    async unlisten(event, id) {
      listeners.get(event)?.delete(id);
    },
    async emit(event, payload) {
      deliver(event, payload ?? null);
    },
  };
}

/** The answers every start needs: the version and the system's name. */
export const START_ANSWERS = { get_version: "1.5.1", "plugin:os|os_type": "linux" };
