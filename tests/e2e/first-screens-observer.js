// Observer of the first-screens test (WRENFOLD_TEST_SCRIPT, after page-wait.js and a line that
// sets INSTALLED, the names of the assets whose manifests lie in the library). Signed out at start
// (run 1), it signs in through "Sign In" and reports "FIRST session stored". Signed in at start
// (run 2, a restart), it reports each step as a console line "FIRST <step>":
// - tiles: from before the first drawing on, every state of the page is checked: a tile of an
//   installed asset must never offer its download; once the library is known every installed
//   tile shows its check mark and the others offer the download;
// - notices: the maker's twelve notices stand in the stack; the suite turns the mouse wheel over
//   it (then presses F8), and the stack must have scrolled to its last card with the page behind
//   it unmoved;
//   the same holds in a narrow, low window;
// - scroll: the Materials page scrolled down, then "New" from the sidebar must open at its top.
// At each stage worth a picture it waits for the suite's F8 key before it moves on.
(() => {
  const log = (line) => console.log(`FIRST ${line}`);
  const text = (element) => (element?.textContent ?? "").trim();
  const button = (name) =>
    [...document.querySelectorAll("button")].find((b) => text(b) === name || b.getAttribute("aria-label") === name);
  const heading = (name) => [...document.querySelectorAll("h1, h2")].find((h) => text(h) === name);
  const tiles = () => [...document.querySelectorAll('main [data-testid="asset-tile"]')];
  const signedIn = () => document.querySelector("header.sticky-header");
  const stored = () => localStorage.getItem("zqvsession") !== null;
  const installed = new Set(INSTALLED);

  const keyF8 = () => keyPressed("F8");
  const stage = async (name) => {
    await painted();
    const taken = keyF8();
    log(`stage ${name}`);
    await taken;
  };
  const inWindow = (element) => {
    const rect = element.getBoundingClientRect();
    return rect.width > 0 && rect.bottom > 0 && rect.top < window.innerHeight;
  };
  const picturesLoaded = () => until(() => [...document.images].filter(inWindow).every((image) => image.complete));

  // Every state a tile is drawn in, checked before it can be painted (a mutation observer's
  // callback comes before the next frame).
  const offeredWhileInstalled = new Set();
  const faceOf = (tile) => tile.querySelector("[data-download-face]")?.getAttribute("data-download-face");
  const checkTiles = () => {
    for (const tile of tiles()) {
      const name = tile.getAttribute("aria-label");
      if (installed.has(name) && faceOf(tile) === "ready") offeredWhileInstalled.add(name);
    }
  };
  const tileWatch = new MutationObserver(checkTiles);

  const newPageSettled = () => {
    checkTiles();
    if (!heading("Featured Collections")) return false;
    const shown = tiles();
    if (shown.length === 0) return false;
    return shown.every((tile) =>
      installed.has(tile.getAttribute("aria-label"))
        ? tile.querySelector('[aria-label="Installed"]') !== null
        : faceOf(tile) === "ready",
    );
  };

  const stack = () => document.querySelector('[data-testid="notification-stack"]');
  const cards = () => [...(stack()?.querySelectorAll('[role="status"]') ?? [])];
  // The maker's notices; a notice of the program's own may stand among them.
  const notices = () => cards().filter((card) => text(card.querySelector("p")).startsWith("Notice "));

  (async () => {
    if (!stored()) {
      const signIn = await until(() => signedIn() || button("Sign In"));
      if (signIn.tagName === "BUTTON") signIn.click();
      await until(signedIn);
      await until(() => stored() || null);
      log("session stored");
      return;
    }
    tileWatch.observe(document.documentElement, { subtree: true, childList: true, attributes: true });

    // The tiles of the New page after a restart.
    await until(newPageSettled);
    tileWatch.disconnect();
    const installedShown = tiles().filter((tile) => installed.has(tile.getAttribute("aria-label"))).length;
    log(
      `tiles settled: ${installedShown} installed of ${tiles().length}; offered while installed: ${
        offeredWhileInstalled.size ? [...offeredWhileInstalled].join(", ") : "none"
      }`,
    );
    await picturesLoaded();
    await stage("tiles");

    // The maker's notices, taller together than the window.
    await until(() => notices().length === 12);
    await painted();
    const box = stack().getBoundingClientRect();
    const last = notices()[11].getBoundingClientRect();
    log(`notices 12, the last one starts below the window: ${last.top >= window.innerHeight}`);
    const pageBefore = window.scrollY;
    // A stack that can scroll is followed to its end; one that cannot is reported as it stands.
    const atEnd = () => stack().scrollTop + stack().clientHeight >= stack().scrollHeight - 1;
    const reachedEnd = new Promise((resolve) => {
      const onScroll = () => atEnd() && (stack().removeEventListener("scroll", onScroll), resolve());
      stack().addEventListener("scroll", onScroll);
    });
    const wheelDone = keyF8();
    const shownTop = Math.max(box.top, 0);
    const shownBottom = Math.min(box.bottom, window.innerHeight);
    log(
      `wheel over ${Math.round(box.left + box.width / 2)} ${Math.round((shownTop + shownBottom) / 2)} page ${window.innerWidth}x${window.innerHeight}`,
    );
    await wheelDone;
    if (stack().scrollHeight > stack().clientHeight) await reachedEnd;
    await painted();
    const lastAfter = notices()[11].getBoundingClientRect();
    const within = lastAfter.top >= 0 && lastAfter.bottom <= window.innerHeight;
    log(
      `notices after the wheel: the last one within the window: ${within}, page moved by ${window.scrollY - pageBefore}`,
    );
    await stage("notices");

    // The suite makes the window narrow and low: the stack, now below the two-row header, still
    // ends within the window and scrolls; then the window is made wide again.
    await until(() => window.innerWidth < 961 && stack().style.top === "112px");
    await painted();
    const narrow = stack().getBoundingClientRect();
    log(
      `notices at ${window.innerWidth}x${window.innerHeight}: the stack ends within the window: ${narrow.bottom <= window.innerHeight}, it scrolls: ${stack().scrollHeight > stack().clientHeight}`,
    );
    await stage("notices-narrow");
    await until(() => window.innerWidth >= 961 && document.querySelector('nav[aria-label="Sidebar"]'));
    for (const card of cards()) card.querySelector('button[aria-label="Dismiss notification"]')?.click();
    await until(() => !stack());

    // A page opened from the sidebar starts at its top.
    button("Asset Type").click();
    const materials = await until(() => document.querySelector('a[href$="categoryPathPrefix=Materials"]'));
    materials.click();
    await until(() => location.search.includes("categoryPathPrefix=Materials") && tiles().length >= 24);
    await until(() => document.documentElement.scrollHeight - window.innerHeight > 910);
    window.scrollTo(0, 910);
    await painted();
    log(`materials scrolled to ${window.scrollY}`);
    const newItem = [...document.querySelectorAll('nav[aria-label="Sidebar"] a')].find((a) => text(a) === "New");
    newItem.click();
    await until(() => location.pathname === "/" && heading("Featured Collections") && tiles().length > 0);
    await painted();
    log(`new opened at ${window.scrollY}`);
    await picturesLoaded();
    await stage("new-top");
    button("Back").click();
    await until(() => location.search.includes("categoryPathPrefix=Materials") && tiles().length > 0);
    await painted();
    log(`back on materials at ${window.scrollY}`);
    log("done");
  })().catch((error) => log(`observer error ${error}`));
})();
