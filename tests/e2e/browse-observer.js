// Observer of the catalogue-screens test (WRENFOLD_TEST_SCRIPT): acts as a user would and reports
// each stage as a console line "BROWSE <stage>". Signed out at start, it signs in through "Sign In"
// (the suite's stand-in browser completes it). At each stage worth a picture it waits for the
// suite's F8 key (pressed once the window's screenshot is taken) before it moves on.
(() => {
  const log = (line) => console.log(`BROWSE ${line}`);
  const text = (element) => (element.textContent ?? "").trim();
  const byRole = (role, name) =>
    [...document.querySelectorAll(`[role="${role}"]`)].find(
      (e) => name === undefined || text(e) === name || e.getAttribute("aria-label") === name,
    );
  const button = (name) =>
    [...document.querySelectorAll("button")].find((b) => text(b) === name || b.getAttribute("aria-label") === name);
  const heading = (name) => [...document.querySelectorAll("h1, h2")].find((h) => text(h) === name);
  const tiles = () => document.querySelectorAll('[data-testid="asset-tile"]');

  // Pictures load lazily: a stage is shown once every picture in the window has loaded.
  const inWindow = (element) => {
    const rect = element.getBoundingClientRect();
    return rect.width > 0 && rect.bottom > 0 && rect.top < window.innerHeight;
  };
  const picturesLoaded = () => until(() => [...document.images].filter(inWindow).every((image) => image.complete));

  const pictureTaken = () => keyPressed("F8");

  const stage = async (name) => {
    await painted();
    const taken = pictureTaken();
    log(`stage ${name}`);
    await taken;
  };

  const typeInto = (input, value) => {
    const setter = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value").set;
    setter.call(input, value);
    input.dispatchEvent(new Event("input", { bubbles: true }));
  };

  (async () => {
    const signIn = await until(() => document.querySelector("header.sticky-header") || button("Sign In"));
    if (signIn.tagName === "BUTTON") {
      signIn.click();
      await until(() => document.querySelector("header.sticky-header"));
    }
    log(`signed-in at ${location.pathname}${location.search}`);

    await until(() => heading("Featured Collections") && tiles().length > 0);
    log(
      `new page with ${tiles().length} assets and ${document.querySelectorAll('[data-testid="collection-card"]').length} collections`,
    );
    await picturesLoaded();
    await stage("new");

    const input = document.querySelector('input[name="search"]');
    const box = document.querySelector('[data-testid="search-box"]');
    input.focus();
    box.dispatchEvent(new MouseEvent("mouseup", { bubbles: true }));
    typeInto(input, "wood");
    const suggestion = await until(() => byRole("option", "Wood"));
    log(`suggestions ${[...document.querySelectorAll('[role="option"]')].map(text).join("|")}`);
    await stage("suggestions");

    input.dispatchEvent(new KeyboardEvent("keydown", { key: "Enter", bubbles: true }));
    await until(() => heading("Search results for: wood"));
    await until(() => tiles().length > 0);
    log(`results at ${location.pathname}${location.search} with ${tiles().length} assets`);
    void suggestion;

    tiles()[0].dispatchEvent(new MouseEvent("dblclick", { bubbles: true }));
    const panel = await until(() => document.querySelector('[data-testid="details-overlay"] [role="dialog"]'));
    // The overlay is placed over the content area once the panel has measured it.
    const overlayRect = () => document.querySelector('[data-testid="details-overlay"]')?.getBoundingClientRect();
    const overlay = await until(() => (overlayRect()?.height ?? 0) > 64 && overlayRect());
    const card = panel.getBoundingClientRect();
    await picturesLoaded();
    log(
      `details of ${panel.getAttribute("aria-label")} card ${Math.round(card.width)}x${Math.round(card.height)} overlay ${Math.round(overlay.left)},${Math.round(overlay.top)} ${Math.round(overlay.width)}x${Math.round(overlay.height)}`,
    );
    await stage("details");

    const chip = await until(() => [...panel.querySelectorAll("a")].find((a) => text(a) === "Modern Kitchen"));
    chip.click();
    await until(() => heading("Modern Kitchen") && tiles().length > 0);
    log(`collection at ${location.pathname}${location.search} with ${tiles().length} assets`);
    await picturesLoaded();
    await stage("collection");

    button("Asset Type").click();
    const category = await until(() => document.querySelector('a[href*="categoryPathPrefix=Materials"]'));
    category.click();
    await until(() => location.search.includes("categoryPathPrefix=") && tiles().length > 0);
    log(`category at ${location.pathname}${location.search} with ${tiles().length} assets`);
    await picturesLoaded();
    await stage("category");

    // All assets (Enter in the empty box), from the top; the suite then turns the mouse wheel
    // over a tile, and the page must scroll under it.
    typeInto(input, "");
    input.dispatchEvent(new KeyboardEvent("keydown", { key: "Enter", bubbles: true }));
    await until(() => location.pathname === "/assets" && location.search === "" && tiles().length > 12);
    await picturesLoaded();
    window.scrollTo(0, 0);
    await painted();
    const grid = tiles()[0].parentElement;
    const gridTop = grid.getBoundingClientRect().top;
    const scrolled = new Promise((resolve) => window.addEventListener("scroll", resolve, { once: true }));
    const target = tiles()[5].getBoundingClientRect();
    log(
      `wheel over ${Math.round(target.left + target.width / 2)} ${Math.round(target.top + target.height / 2)} page ${window.innerWidth}x${window.innerHeight} scrollable ${document.documentElement.scrollHeight - window.innerHeight}`,
    );
    await scrolled;
    await painted();
    log(`wheel scrolled the grid by ${Math.round(gridTop - grid.getBoundingClientRect().top)}`);
    log("done");
  })().catch((error) => log(`observer error ${error}`));
})();
