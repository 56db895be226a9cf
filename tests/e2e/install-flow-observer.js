// Observer of the install flow test (WRENFOLD_TEST_SCRIPT, after page-wait.js and "const FLOW_RUN = N;"):
// acts as the user would and reports each reached state as a console line "FLOW <what>". Where
// the test itself must act (a screenshot, the folder dialog, releasing the download, a drag), the
// observer says so and waits for the test's go-ahead: a file flow-<name> in the app data folder.
(() => {
  const bridge = window.__WRENFOLD__;
  const log = (line) => console.log(`FLOW ${line}`);
  const APP_DATA = 14;

  const textOf = (element) => (element?.textContent ?? "").trim();
  const buttonNamed = (name, root = document) =>
    [...root.querySelectorAll('button, [role="menuitem"]')].find(
      (b) => textOf(b) === name || b.getAttribute("aria-label") === name,
    );
  const frameState = () => {
    if (document.querySelector("header.sticky-header")) return "signed-in";
    if (buttonNamed("Sign In")) return "signed-out";
    return null;
  };
  // Painted with every running transition (dialog fades, the progress ring's sweep) finished.
  const settled = async () => {
    await painted();
    await Promise.all(
      document
        .getAnimations()
        .filter((a) => a instanceof CSSTransition)
        .map((a) => a.finished.catch(() => undefined)),
    );
    await painted();
  };
  // Before a picture: the web view hands its frames to the window asynchronously, and nothing
  // tells the page when a frame reached the screen; like the shell's own screenshot hook, give the
  // compositor a moment. Only the pictures depend on it, never a check.
  const readyForPicture = async () => {
    await settled();
    await new Promise((r) => setTimeout(r, 500));
  };
  // Where an element's middle is in the page, for the test to point at it on the screen.
  const middleOf = (element) => {
    const box = element.getBoundingClientRect();
    return `${Math.round(box.left + box.width / 2)} ${Math.round(box.top + box.height / 2)} page ${window.innerWidth}x${window.innerHeight}`;
  };

  // The element's box and colour as soon as it entered the page (before any frame draws it), for
  // the test to find it on the screen (check_painted). A dialog's box is then still scaled down
  // a little by its opening transition: inside its final box.
  const reportDrawn = (what, element, inset, box) => {
    log(`${what} ${paintedBox(element, inset, box)} at ${Date.now()}`);
  };

  // The test's go-ahead: a file it writes into the app data folder.
  const goAhead = async (name) => {
    log(`waiting ${name}`);
    for (;;) {
      const there = await bridge.invoke("plugin:fs|exists", { path: `flow-${name}`, options: { baseDir: APP_DATA } });
      if (there) return;
      await new Promise((r) => setTimeout(r, 50));
    }
  };

  const chooseOption = (select, value) => {
    const setValue = Object.getOwnPropertyDescriptor(HTMLSelectElement.prototype, "value").set;
    setValue.call(select, value);
    select.dispatchEvent(new Event("change", { bubbles: true }));
  };

  const tileNamed = (name) => document.querySelector(`[data-asset-tile][aria-label="${name}"]`);
  // The first model the page shows; its name is kept across runs in web storage.
  const firstModelTile = () =>
    [...document.querySelectorAll("[data-asset-tile]")].find((tile) =>
      [...tile.querySelectorAll("span")].some((span) => textOf(span) === "MODEL"),
    );
  const MODEL_KEY = "install-flow-model";
  const connectionStatus = () => document.querySelector('[data-testid="connection-status"]');
  const faceOf = (tile) => tile?.querySelector("[data-download-face]")?.getAttribute("data-download-face");

  const openMenuOn = (tile) => {
    const box = tile.getBoundingClientRect();
    tile.dispatchEvent(
      new MouseEvent("contextmenu", {
        bubbles: true,
        cancelable: true,
        button: 2,
        clientX: box.left + box.width / 2,
        clientY: box.top + box.height / 3,
      }),
    );
  };
  const chooseMenuItem = async (tile, label) => {
    openMenuOn(tile);
    const item = await until(() =>
      [...document.querySelectorAll('[role="menuitem"]')].find((element) => textOf(element) === label),
    );
    item.click();
  };

  const signIn = async () => {
    const first = await until(frameState);
    log(`start ${first}`);
    if (first === "signed-out") {
      buttonNamed("Sign In").click();
      await until(() => frameState() === "signed-in");
    }
    log("signed-in");
  };

  const firstRun = async () => {
    await until(() => textOf(document.querySelector('[role="dialog"] h2')) === "Welcome to Quorvane Wrenfold");
    const dialog = document.querySelector('[role="dialog"]');
    reportDrawn("first-run-box", dialog.firstElementChild);
    log(`first-run dcc=${dialog.querySelector("#dcc").value} renderer=${dialog.querySelector("#renderer").value}`);
    await readyForPicture();
    await goAhead("first-run-shot");

    buttonNamed("Set Folder", dialog).click();
    log("folder-dialog");
    const folder = await until(() => {
      const shown = [...dialog.querySelectorAll("span")].map(textOf).find((text) => text.startsWith("/"));
      return shown;
    });
    log(`folder ${folder}`);

    chooseOption(dialog.querySelector("#dcc"), "BLENDER");
    const renderer = await until(() => dialog.querySelector("#renderer")?.value);
    log(`renderer ${renderer}`);

    const saved = new Promise((resolve) => bridge.listen("preferences-saved", (event) => resolve(event.payload)));
    buttonNamed("Get Started", dialog).click();
    const record = await saved;
    log(`saved user_assets_path=${record.user_assets_path} dcc=${record.dcc} renderer=${record.renderer}`);
    // The frame shows the saved record once the store holds it (the sidebar names the application).
    await until(() => textOf(connectionStatus()).includes("Blender"));
  };

  const download = async () => {
    const tile = await until(firstModelTile);
    localStorage.setItem(MODEL_KEY, tile.getAttribute("aria-label"));
    log(`tile ${tile.getAttribute("aria-label")}`);
    tile.scrollIntoView({ block: "center" });
    // The download is offered once the library scan has answered.
    (await until(() => buttonNamed("Download", tile))).click();
    const ring = await until(() => {
      const bar = tile.querySelector('[role="progressbar"]');
      return bar && Number(bar.getAttribute("aria-valuenow")) > 0 ? bar : null;
    });
    log(`downloading ${ring.getAttribute("aria-valuenow")}`);
    await readyForPicture();
    await goAhead("downloading-shot");
    await until(() => faceOf(tile) === "installed");
    log(`installed face=${faceOf(tile)} send=${!!buttonNamed("Send", tile)}`);
    // The pointer over the tile shows its controls in place of the installed check.
    const picture = tile.querySelector("img");
    const hovered = new Promise((resolve) => tile.addEventListener("mouseover", resolve, { once: true }));
    log(`point-at ${middleOf(picture)}`);
    await hovered;
    await readyForPicture();
    await goAhead("installed-shot");
  };

  // After a restart the grid replaces "Loading...": a tile's plain part, under its picture.
  const gridShown = async () => {
    const tile = await until(() => document.querySelector("[data-asset-tile]"));
    const box = tile.getBoundingClientRect();
    const pictureBottom = tile.querySelector("img").getBoundingClientRect().bottom;
    const plain = { left: box.left, top: pictureBottom, width: box.width, height: box.bottom - pictureBottom };
    reportDrawn("grid-box", tile, 4, plain);
    await goAhead("grid-painted");
  };

  // The native menu's "Settings" (activated by the test, with no input event) opens its dialog.
  const settingsFromMenu = async () => {
    log("menu-ready");
    const dialog = await until(() => document.querySelector('[role="dialog"][aria-label="Settings"]'));
    reportDrawn("settings-box", dialog.firstElementChild);
    await goAhead("settings-painted");
    buttonNamed("Close", dialog).click();
    await until(() => !document.querySelector('[role="dialog"]'));
  };

  const connectAndSend = async () => {
    const name = localStorage.getItem(MODEL_KEY);
    const tile = await until(() => (faceOf(tileNamed(name)) === "installed" ? tileNamed(name) : null));
    log(`still installed face=${faceOf(tile)}`);
    log(
      `first-run dialog shown=${!!document.querySelector('[role="dialog"][aria-label="Welcome to Quorvane Wrenfold"]')}`,
    );

    // The connection panel is drawn once the customer and the preferences have loaded.
    (await until(() => connectionStatus() && buttonNamed("Connect", connectionStatus()))).click();
    await until(() => connectionStatus() && !textOf(connectionStatus()).includes("Disconnected"));
    log(`connected ${textOf(connectionStatus())}`);

    // "Send Asset" of a model is its main export: the download button shows its success.
    await chooseMenuItem(tile, "Send Asset");
    await until(() => faceOf(tile) === "complete" || faceOf(tile) === "error");
    log(`sent face=${faceOf(tile)}`);
    await until(() => faceOf(tile) === "installed");

    // "Copy Path" runs the copy control's export, which shows its own success.
    await chooseMenuItem(tile, "Copy Path");
    await until(() => tile.querySelector('[aria-label="Export complete"], [aria-label="Export failed"]'));
    log(`clipboard ${await bridge.invoke("plugin:clipboard-manager|read_text")}`);

    tile.scrollIntoView({ block: "center" });
    await settled();
    log(`drag-from ${middleOf(tile.querySelector("img"))}`);
  };

  (async () => {
    await signIn();
    if (FLOW_RUN === 1) {
      await firstRun();
      await download();
    } else {
      await gridShown();
      await settingsFromMenu();
      await connectAndSend();
    }
    log(`run ${FLOW_RUN} done`);
  })().catch((error) => log(`observer error ${error}`));
})();
