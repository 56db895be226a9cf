// Observer of the playlists test (WRENFOLD_TEST_SCRIPT, after page-wait.js): signs in through
// "Sign In", then acts as a user would and reports each step as a console line "PLAYLISTS <what>":
// creates a playlist from an asset tile's menu, finds it in the sidebar, opens its page (which
// shows that asset), renames and deletes it there, then creates one from the sidebar's "+" and
// leaves its page open.
(() => {
  const log = (line) => console.log(`PLAYLISTS ${line}`);
  const named = (name, selector = 'button, a, [role="menuitem"]') =>
    [...document.querySelectorAll(selector)].find(
      (element) => element.textContent.trim() === name || element.getAttribute("aria-label") === name,
    );
  const dialogTitled = (title) =>
    [...document.querySelectorAll('[role="dialog"] h2')].find((h) => h.textContent.trim() === title);
  const pageHeading = () => document.querySelector("main h1")?.textContent.trim() ?? "";
  const tiles = () => [...document.querySelectorAll('main [data-testid="asset-tile"]')];

  // Types into a React text field as the browser would: the value, then an input event.
  const typeInto = (field, text) => {
    Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value").set.call(field, text);
    field.dispatchEvent(new Event("input", { bubbles: true }));
  };

  const nameAndSave = async (title, name) => {
    await until(() => dialogTitled(title));
    typeInto(await until(() => document.querySelector('[role="dialog"] input[aria-label="Playlist name"]')), name);
    (
      await until(() => {
        const save = named("Save");
        return save && !save.disabled ? save : null;
      })
    ).click();
    // Other dialogs (the first-run setup) may stay open beside it.
    await until(() => !dialogTitled(title));
  };

  const openFromSidebar = async (name) => {
    const link = await until(() => named(name, "nav a"));
    log(`sidebar shows ${name} ${link.getAttribute("href").startsWith("/playlists?id=")}`);
    link.click();
    await until(() => pageHeading() === name);
    log(`page shows ${name}`);
  };

  const fromPageMenu = async (entry) => {
    named("Playlist menu").click();
    (await until(() => named(entry))).click();
  };

  (async () => {
    const signedIn = () => document.querySelector("header.sticky-header");
    await until(() => signedIn() || named("Sign In"));
    if (!signedIn()) {
      named("Sign In").click();
      await until(signedIn);
    }
    log("signed in");
    // The sidebar is drawn once the customer and the preferences have loaded.
    (await until(() => named("My Playlists"))).click();

    // From a tile of the New page: its menu's "Create New Playlist".
    const tile = await until(() => tiles()[0]);
    const assetName = tile.getAttribute("aria-label");
    const box = tile.getBoundingClientRect();
    tile.dispatchEvent(
      new MouseEvent("contextmenu", { bubbles: true, cancelable: true, clientX: box.left + 20, clientY: box.top + 20 }),
    );
    (await until(() => named("Create New Playlist", '[role="menuitem"]'))).click();
    await nameAndSave("Name Your Playlist", "Window Test");
    // The page may have drawn its tiles anew meanwhile: look the asset's tile up again.
    await until(() =>
      tiles().some((t) => t.getAttribute("aria-label") === assetName && t.textContent.includes("Added")),
    );
    log("the tile acknowledged the addition");
    await openFromSidebar("Window Test");
    await until(() => tiles().length === 1);
    log(`the page lists ${tiles()[0].getAttribute("aria-label") === assetName ? "that asset" : "another asset"}`);

    await fromPageMenu("Rename Playlist");
    await nameAndSave("Rename Playlist", "Window Renamed");
    await until(() => pageHeading() === "Window Renamed" && named("Window Renamed", "nav a"));
    log("renamed on the page and in the sidebar");

    await fromPageMenu("Delete Playlist");
    await until(() => dialogTitled("Delete Playlist?"));
    named("Delete this Playlist").click();
    await until(() => location.pathname === "/" && !named("Window Renamed", "nav a"));
    log(`deleted, now at ${location.pathname}${location.search}`);

    named("Create New Playlist").click();
    await nameAndSave("Name Your Playlist", "Kept Playlist");
    await openFromSidebar("Kept Playlist");
    await until(() => document.body.textContent.includes("No Playlist Assets"));
    await painted();
    log("done");
  })().catch((error) => log(`observer error ${error}`));
})();
