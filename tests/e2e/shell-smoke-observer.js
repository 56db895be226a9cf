// Observer of the shell smoke test (WRENFOLD_TEST_SCRIPT): runs in the app's page after the
// page's own scripts and reports each check as a console line "SMOKE <name> <value>".
(async () => {
  const log = (line) => console.log(`SMOKE ${line}`);
  const bridge = window.__WRENFOLD__;

  // Every getter the window plug-in answers, asked of the main window: "all answered" when each
  // gives the kind of value the page is promised, and the value itself where this window's state
  // is known (config/app.json's window, shown and left alone on a display without a window
  // manager); otherwise "<getter>: <what is wrong>" for each one that does not.
  const windowGetterFaults = async () => {
    const isInteger = (value) => Number.isInteger(value);
    const isPoint = (value) => isInteger(value?.x) && isInteger(value?.y);
    const isSize = (value) =>
      isInteger(value?.width) && value.width > 0 && isInteger(value?.height) && value.height > 0;
    const isMonitor = (value) =>
      (value?.name === null || typeof value?.name === "string") &&
      isPoint(value.position) &&
      value.scaleFactor > 0 &&
      isSize(value.size);
    // Key order is the native side's own; compare monitors by their values alone.
    const canonical = (value) =>
      JSON.stringify(value, (key, field) =>
        field && typeof field === "object" && !Array.isArray(field)
          ? Object.fromEntries(Object.entries(field).sort(([a], [b]) => (a < b ? -1 : 1)))
          : field,
      );
    const expect = (wanted) => (value) => (value === wanted ? null : `${JSON.stringify(wanted)} expected`);
    const kind = (name, test) => (value) => (test(value) ? null : `${name} expected`);
    const answers = {};
    const listedMonitor = (value) => {
      if (!isMonitor(value)) return "a monitor expected";
      const listed =
        Array.isArray(answers.available_monitors) &&
        answers.available_monitors.some((monitor) => canonical(monitor) === canonical(value));
      return listed ? null : "one of available_monitors expected";
    };
    // Asked in this order: the monitors first, as the later rows compare with them, and the
    // maximize toggle last, so that nothing read before it sees its effect.
    const getters = [
      [
        "available_monitors",
        kind("a list of monitors", (value) => Array.isArray(value) && value.length > 0 && value.every(isMonitor)),
      ],
      ["current_monitor", listedMonitor],
      ["primary_monitor", listedMonitor],
      ["inner_size", (value) => (value?.width === 1440 && value?.height === 900 ? null : "1440x900 expected")],
      [
        "outer_size",
        (value) =>
          isSize(value) &&
          isSize(answers.inner_size) &&
          value.width >= answers.inner_size.width &&
          value.height >= answers.inner_size.height
            ? null
            : "a size no smaller than inner_size expected",
      ],
      ["inner_position", kind("a point", isPoint)],
      ["outer_position", kind("a point", isPoint)],
      ["cursor_position", kind("a point", isPoint)],
      [
        "scale_factor",
        (value) =>
          value > 0 && value === answers.current_monitor?.scaleFactor
            ? null
            : "current_monitor's scale factor expected",
      ],
      ["title", expect("Quorvane Wrenfold")],
      ["theme", expect("dark")],
      ["is_visible", expect(true)],
      ["is_enabled", expect(true)],
      ["is_decorated", expect(true)],
      ["is_resizable", expect(true)],
      ["is_maximizable", expect(true)],
      ["is_minimizable", expect(true)],
      ["is_closable", expect(true)],
      ["is_minimized", expect(false)],
      ["is_maximized", expect(false)],
      ["is_fullscreen", expect(false)],
      ["is_always_on_top", expect(false)],
      // Without a window manager the X server gives the keyboard to whatever is under the pointer.
      ["is_focused", kind("a yes/no", (value) => typeof value === "boolean")],
      // Without a window manager the request changes nothing; its answer is what is checked.
      ["internal_toggle_maximize", expect(null)],
    ];
    const faults = [];
    for (const [getter, check] of getters) {
      let fault;
      try {
        answers[getter] = await bridge.invoke(`plugin:window|${getter}`, { label: "main" });
        fault = check(answers[getter]);
        if (fault) fault += `, got ${JSON.stringify(answers[getter])}`;
      } catch (error) {
        fault = `error ${error}`;
      }
      if (fault) faults.push(`${getter}: ${fault}`);
    }
    return faults.length === 0 ? "all answered" : faults.join("; ");
  };

  // Garbage enough for `count` collections of the page's heap, each awaited on a signal of its
  // own: an object made just before, let go, and found gone. The suite reads what kind each
  // collection was from the engine's log.
  const collections = async (count) => {
    const turn = () => new Promise((resolve) => setTimeout(resolve, 0));
    for (let n = 0; n < count; ++n) {
      let sentinel = {};
      const gone = new WeakRef(sentinel);
      sentinel = null;
      const until = performance.now() + 30000;
      do {
        if (performance.now() > until) return `none within 30 s after ${n}`;
        // A weak reference keeps its object until the end of the turn that made or read it:
        // about 1 MB of short-lived objects in a turn of their own, then the check in another.
        await turn();
        let junk = [];
        for (let i = 0; i < 16384; ++i) junk.push({ i });
        junk = null;
        await turn();
      } while (gone.deref() !== undefined);
    }
    return `${count} awaited`;
  };

  try {
    // The native menu's Settings item (Ctrl+P, pressed by the test script) emits this.
    await bridge.listen("open-preferences", (event) => {
      log(`menu open-preferences ${JSON.stringify(event.payload)}`);
    });
    log(`origin ${location.origin} secure=${window.isSecureContext}`);
    const index = await fetch("/");
    log(`index ${index.status} ${index.headers.get("content-type")}`);
    log(`get_version ${JSON.stringify(await bridge.invoke("get_version"))}`);
    // The web view's own version (WebKitGTK here), not the application's.
    const platformVersion = await bridge.invoke("plugin:app|platform_version");
    log(`platform_version ${/^\d+\.\d+\.\d+$/.test(platformVersion) && platformVersion !== "1.5.1"}`);

    const pong = new Promise((resolve) => {
      bridge.listen("wrenfold-test:pong", (event) => resolve(event.payload));
    });
    // listen() resolves once the listener is in place; the pong listener is registered above.
    await new Promise((resolve) => setTimeout(resolve, 0));
    await bridge.emit("wrenfold-test:ping", { n: 42 });
    log(`native-event ${JSON.stringify(await pong)}`);

    try {
      await bridge.invoke("plugin:window|set_size", { value: 1 });
      log("acl allowed");
    } catch (error) {
      log(`acl ${error}`);
    }

    // Desktop plug-ins on the real platform.
    await bridge.invoke("plugin:clipboard-manager|write_text", { text: "wrenfold clip" });
    log(`clipboard ${await bridge.invoke("plugin:clipboard-manager|read_text")}`);
    await bridge.invoke("plugin:window|set_title", { value: "Quorvane Wrenfold" });
    log(`title ${await bridge.invoke("plugin:window|title", { label: "main" })}`);
    const size = await bridge.invoke("plugin:window|inner_size", { label: "main" });
    log(`inner_size ${size.width}x${size.height}`);
    log(`window-getters ${await windowGetterFaults()}`);
    log(`collections ${await collections(3)}`);
    const appData = await bridge.invoke("plugin:path|resolve_directory", { directory: "AppData" });
    const text = await bridge.invoke("plugin:fs|read_text_file", { path: `${appData}/smoke.txt` });
    log(`read_text_file ${text.trim()}`);
    try {
      await bridge.invoke("plugin:fs|read_text_file", { path: `${appData}/../outside.txt` });
    } catch (error) {
      log(`fs-scope ${String(error).startsWith("forbidden path: ")}`);
    }

    // A frame of another origin reaches the message handler but not the bridge: refused, also
    // when its arguments nest a million levels deep (checked before they are read).
    const postFromFrame = async (messageExpression) => {
      const framed = new Promise((resolve) => {
        window.addEventListener("message", (event) => resolve(event.data), { once: true });
      });
      const frame = document.createElement("iframe");
      frame.src = `data:text/html,<script>
        window.webkit.messageHandlers.wrenfold
          .postMessage(${messageExpression})
          .then((reply) => parent.postMessage(reply, '*'), (error) => parent.postMessage(String(error), '*'));
      </script>`;
      document.body.appendChild(frame);
      const reply = await framed;
      frame.remove();
      return reply;
    };
    const reply = await postFromFrame("JSON.stringify({ cmd: 'get_version', args: {} })");
    log(`foreign-frame ok=${reply.ok} error=${reply.error}`);
    const deep = await postFromFrame("'{\"cmd\":\"get_version\",\"args\":' + '['.repeat(1e6) + ']'.repeat(1e6) + '}'");
    log(`foreign-frame-deep ok=${deep.ok} error=${deep.error}`);
    // The app's own page gets the nesting bound's answer.
    let nested = [];
    for (let level = 0; level < 200; ++level) nested = [nested];
    try {
      await bridge.invoke("plugin:event|emit", { event: "wrenfold-test:deep", payload: nested });
      log("deep-call allowed");
    } catch (error) {
      log(`deep-call ${error}`);
    }

    const previous = localStorage.getItem("wrenfold-smoke-runs");
    log(`storage-before ${previous}`);
    const runs = Number(previous ?? 0) + 1;
    localStorage.setItem("wrenfold-smoke-runs", String(runs));
    if (runs === 2) {
      // The second start restarts itself once: the same process comes back with the page.
      log("restarting");
      await bridge.invoke("plugin:process|restart");
    }
    log("done");
  } catch (error) {
    log(`error ${error}`);
  }
})();
