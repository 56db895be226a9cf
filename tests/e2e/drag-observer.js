// Observer of the drag-out test (WRENFOLD_TEST_SCRIPT): puts a draggable card over the top-left
// corner of the app's page whose dragstart does what the asset tile does (cancel the web view's
// own drag, start plugin:drag|start_drag with the file and the drag image, take the result from a
// channel), and reports on the console as "DRAG <what> <value>".
(async () => {
  const log = (line) => console.log(`DRAG ${line}`);
  const bridge = window.__WRENFOLD__;
  try {
    const appData = await bridge.invoke("plugin:path|resolve_directory", { directory: "AppData" });
    const resources = await bridge.invoke("plugin:path|resolve_directory", { directory: "Resource" });
    const card = document.createElement("div");
    card.draggable = true;
    card.textContent = "drag me";
    card.style.cssText =
      "position:fixed;left:0;top:0;width:200px;height:200px;z-index:2147483647;background:#345;color:#fff";
    card.addEventListener("dragstart", (event) => {
      event.preventDefault();
      const channel = new bridge.Channel((message) => log(`message ${JSON.stringify(message)}`));
      bridge
        .invoke("plugin:drag|start_drag", {
          item: [`${appData}/Oak Tree/oak.fbx`],
          image: `${resources}/resources/icondrag.png`,
          onEvent: channel,
        })
        .then((value) => log(`resolved ${JSON.stringify(value)}`))
        .catch((error) => log(`rejected ${error}`));
    });
    document.body.appendChild(card);
    // A path that does not exist fails the call without a message.
    try {
      await bridge.invoke("plugin:drag|start_drag", {
        item: [`${appData}/missing.fbx`],
        image: `${resources}/resources/icondrag.png`,
        onEvent: new bridge.Channel(() => log("message for a failed drag")),
      });
      log("missing-path resolved");
    } catch (error) {
      log(`missing-path ${error}`);
    }
    log("ready");
  } catch (error) {
    log(`error ${error}`);
  }
})();
