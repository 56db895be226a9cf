// Observer of the failing-services test (WRENFOLD_TEST_SCRIPT, after page-wait.js and a line that
// sets SERVICES_ORIGIN): breaks the fake services through their fault switches while it acts as a
// user would, and reports what the window shows as console lines "FAULTS <what>". A page that
// never leaves its spinner never reports, and the suite's bounded wait for that line fails.
(() => {
  const log = (line) => console.log(`FAULTS ${line}`);
  const text = (element) => (element?.textContent ?? "").trim();
  const named = (name, selector = "button, a") =>
    [...document.querySelectorAll(selector)].find(
      (element) => text(element) === name || element.getAttribute("aria-label") === name,
    );
  const shown = (words) => [...document.querySelectorAll("main *, div")].find((e) => text(e) === words);
  const notice = (title) =>
    [...document.querySelectorAll('[role="status"] p')].find((element) => text(element) === title);
  const tiles = () => document.querySelectorAll('main [data-testid="asset-tile"]');
  const signedIn = () => document.querySelector("header.sticky-header");
  const ASSETS = "/api/asset-management-api/v1/assets";
  const CUSTOMERS = "/api/customers/v3/customers/";

  const faults = async (fault) => {
    await fetch(`${SERVICES_ORIGIN}/__admin/faults`, { method: "DELETE" });
    if (fault) await fetch(`${SERVICES_ORIGIN}/__admin/faults`, { method: "POST", body: JSON.stringify(fault) });
  };
  // An in-app move, as the router's own links make it.
  const go = (route) => {
    history.pushState(null, "", route);
    window.dispatchEvent(new PopStateEvent("popstate"));
  };
  const dismissAll = () => {
    for (const button of document.querySelectorAll('[aria-label="Dismiss notification"]')) button.click();
  };

  (async () => {
    // The identity provider fails the code exchange: the Part's failure, and "Sign In" back.
    await until(() => signedIn() || named("Sign In"));
    await faults({ path: "/idp/user/oauth20/token", method: "POST", drop: true });
    named("Sign In").click();
    await until(() => notice("Sign-in Error") && named("Sign In") && !named("Sign In").disabled);
    log(`identity provider down: "Sign-in Error" with Sign In back, signed in ${!!signedIn()}`);
    dismissAll();

    await faults(null);
    named("Sign In").click();
    await until(signedIn);
    log("signed in");
    await until(() => tiles().length > 0);

    // A catalogue error answer in JSON reads as an empty list: the page's empty state, no spinner.
    await faults({ path: ASSETS, status: 500 });
    go("/assets?searchTerm=wood&size=40");
    const seen = await until(() =>
      shown("Error loading page...")
        ? "error view"
        : document.querySelector('[data-testid="empty-state"]') && "empty state",
    );
    log(`assets with status 500: ${seen}`);

    // A body that is no JSON, or a dropped connection: the error view; the next visit recovers.
    const breaks = [
      ["malformed JSON", { status: 200, raw: '{"content": [' }],
      ["dropped connection", { drop: true }],
    ];
    for (const [index, [name, fault]] of breaks.entries()) {
      const route = `/assets?searchTerm=wood&size=${41 + index}`;
      await faults({ path: ASSETS, ...fault });
      go(route);
      await until(() => shown("Error loading page..."));
      log(`assets with ${name}: error view`);
      await faults(null);
      go("/");
      await until(() => tiles().length > 0);
      go(route);
      await until(() => tiles().length > 0 && !shown("Error loading page..."));
      log(`assets with ${name}: recovered with ${tiles().length} assets`);
    }

    // A slow body: the loading view, then the page.
    await faults({ path: ASSETS, slowMs: 2000 });
    go("/assets?searchTerm=oak");
    await until(() => shown("Loading..."));
    await until(() => tiles().length > 0);
    log(`slow assets: Loading... then ${tiles().length} assets`);
    await faults(null);

    // The customer service refuses every change: the heart flips back, the download says so.
    await faults({ path: CUSTOMERS, method: "POST", status: 500 });
    const heart = await until(() => named("Add to favourites"));
    heart.click();
    await until(() => named("Remove from favourites"));
    await until(() => named("Add to favourites"));
    log("favourite refused: the heart is back");
    const download = await until(() => named("Download"));
    download.click();
    await until(() => notice("Download Error") && named("Download"));
    log("download link refused: Download Error, Download offered again");
    dismissAll();

    // A refused playlist call keeps the playlists the sidebar lists.
    (await until(() => named("My Playlists"))).click();
    await until(() => named("Kept list", "nav a"));
    await faults({ path: CUSTOMERS, status: 500 });
    go("/playlists?id=" + new URL(named("Kept list", "nav a").href).searchParams.get("id"));
    await until(() => shown("Error loading page..."));
    log(`playlist call refused: error view, sidebar still lists Kept list ${!!named("Kept list", "nav a")}`);
    await faults(null);
    go("/");
    await until(() => tiles().length > 0);
    go("/playlists?id=" + new URL(named("Kept list", "nav a").href).searchParams.get("id"));
    await until(() => document.querySelector("main h1") && text(document.querySelector("main h1")) === "Kept list");
    log("playlist page recovered");

    log(`still signed in ${!!signedIn()} with the stored session ${localStorage.getItem("zqvsession") !== null}`);
    log("done");
  })().catch((error) => log(`observer error ${error}`));
})();
