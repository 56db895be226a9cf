// Observer of the shell smoke test (WRENFOLD_TEST_SCRIPT): runs in the app's page after the
// page's own scripts and reports each check as a console line "SMOKE <name> <value>".
(async () => {
  const log = (line) => console.log(`SMOKE ${line}`);
  const bridge = window.__WRENFOLD__;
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
