// The native side for the soak bench, played in the page (page.addInitScript(installSoakBridge, …)):
// it answers the core's commands, finishes a download at once (progress, download and install
// complete), answers a library scan with the installed assets, and lets the bench send the menu's
// events (Settings, About). Everything it needs comes in `script`; it closes over nothing else.
export function installSoakBridge({ answers, storage, libraryFolder, installed }) {
  for (const [key, value] of Object.entries(storage)) localStorage.setItem(key, value);
  const listeners = new Map();
  const library = new Map(installed.map((manifest) => [manifest.asset.assetCode, manifest]));
  let nextId = 1;
  const deliver = (event, payload) => {
    for (const handler of [...(listeners.get(event)?.values() ?? [])]) handler({ event, payload });
  };
  const manifestOf = (asset) => {
    const rootPath = `${libraryFolder}/${asset.assetCode}`;
    return { asset, rootPath, contents: [{ filePath: `${rootPath}/${asset.assetCode}.png` }] };
  };
  const handlers = {
    download_file: ({ asset }) => {
      setTimeout(() => {
        deliver("download-progress", { asset, data: 100 });
        deliver("download-complete", { asset, data: 100 });
        const manifest = manifestOf(asset);
        library.set(asset.assetCode, manifest);
        deliver("install-complete", manifest);
      }, 20);
      return null;
    },
    load_manifests: () => {
      setTimeout(() => deliver("manifests-loaded", { manifests: [...library.values()] }), 0);
      return null;
    },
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
    async invoke(cmd, args) {
      if (cmd in handlers) return handlers[cmd](args ?? {});
      return cmd in answers ? answers[cmd] : null;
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
  window.soakBridge = {
    send: deliver,
    /** Removes an installed asset, as deleting its folder by hand does; the next scan misses it. */
    forget: (assetCode) => library.delete(assetCode),
    installedCount: () => library.size,
    /** The page's subscriptions to native events, by event: what screens leave behind. */
    subscriptions: () => Object.fromEntries([...listeners].map(([event, handlers]) => [event, handlers.size])),
  };
}
