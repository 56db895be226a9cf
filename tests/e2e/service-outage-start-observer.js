// Observer of the service-outage-at-start test (WRENFOLD_TEST_SCRIPT, after page-wait.js and a
// line that sets SERVICES_ORIGIN). Which run this is follows from the stored session and the fault
// the suite set before starting the program:
// - no stored session: signs in through "Sign In" and reports "START session stored";
// - the customer service holds its requests unanswered: the frame must come with the stored
//   session after the one customer lookup's time limit, the catalogue pages must work, and once the
//   suite lifts the fault, moving to another page must bring the customer's entries back;
// - the customer service answers 503: the frame must come with the stored session, "My Favorites"
//   must show its error view, and once the suite lifts the fault the customer's entries must come
//   back without a restart and without the user doing anything.
// Lines are "START <what>"; the suite takes its screenshots at the "... shown" lines and lifts the
// fault after them.
(() => {
  const log = (line) => console.log(`START ${line}`);
  const text = (element) => (element?.textContent ?? "").trim();
  const named = (name, selector = "button, a") =>
    [...document.querySelectorAll(selector)].find(
      (element) => text(element) === name || element.getAttribute("aria-label") === name,
    );
  const shown = (words) => [...document.querySelectorAll("main *, div")].find((e) => text(e) === words);
  const frame = () => document.querySelector("header.sticky-header");
  const sidebar = () => document.querySelector('nav[aria-label="Sidebar"]');
  const sidebarLink = (name) => [...(sidebar()?.querySelectorAll("a") ?? [])].some((a) => text(a) === name);
  const tiles = () => document.querySelectorAll('main [data-testid="asset-tile"]');
  const stored = () => localStorage.getItem("zqvsession") !== null;
  const go = (route) => {
    history.pushState(null, "", route);
    window.dispatchEvent(new PopStateEvent("popstate"));
  };

  const admin = async (path) => (await fetch(`${SERVICES_ORIGIN}/__admin/${path}`)).json();
  const CUSTOMER_RECORD = /^\/api\/customers\/v3\/customers\/[^/]+$/;
  const customerLookups = async () =>
    (await admin("requests")).filter((r) => r.method === "GET" && CUSTOMER_RECORD.test(r.path)).length;
  // The suite lifts the fault once it has its screenshot; the services' fault list tells when.
  const faultLifted = async () => {
    while ((await admin("faults")).length > 0) await new Promise((resolve) => setTimeout(resolve, 100));
  };

  // Anything that shows "Sign In" at any moment of a run with a stored session is a fault.
  let signInSeen = false;
  new MutationObserver(() => (signInSeen ||= !!named("Sign In"))).observe(document.documentElement, {
    subtree: true,
    childList: true,
  });

  const frameArrives = async (name) => {
    await until(() => frame() || named("Sign In"));
    const after = Math.round(performance.now());
    const lookups = await customerLookups();
    log(`${name}: frame ${!!frame()}, customer lookups before it ${lookups}, stored session ${stored()}`);
    log(`${name}: the frame came ${after} ms after the page began to load`);
  };

  const catalogueWorks = async (name) => {
    await until(() => sidebar() && document.querySelector('main [data-testid="collection-card"]'));
    go("/assets?assetType=MATERIAL");
    // The assets page: tiles, and none of the home page's collection cards.
    await until(() => !document.querySelector('main [data-testid="collection-card"]') && tiles().length > 0);
    await painted();
    log(`${name}: catalogue shown, sidebar true, My Favorites ${sidebarLink("My Favorites")}`);
  };

  const runs = {
    async signIn() {
      await until(() => frame() || named("Sign In"));
      if (!frame()) named("Sign In").click();
      await until(frame);
      await until(() => stored() || null);
      await until(() => sidebarLink("My Favorites"));
      log("session stored");
    },

    async hang() {
      await frameArrives("hang");
      await catalogueWorks("hang");
      await faultLifted();
      // Moving to another page asks for the customer record again.
      go("/");
      await until(() => sidebarLink("My Favorites"));
      log(`hang: recovered, My Favorites true, Sign In seen ${signInSeen}, stored session ${stored()}`);

      // Signed in, a customer page not read before, the customer service holding every request
      // again: the page leaves "Loading..." once its list's time limit has passed (a failed
      // download-history read is an empty list, so the page ends in its empty state).
      const history = { path: "/api/customers/v3/customers/", method: "GET", hang: true };
      await fetch(`${SERVICES_ORIGIN}/__admin/faults`, { method: "POST", body: JSON.stringify(history) });
      const started = performance.now();
      go("/downloaded?assetType=MODEL&sort=publishedAt%2Cname");
      await until(() => shown("Loading..."));
      await until(
        () =>
          !shown("Loading...") &&
          (document.querySelector('main [data-testid="empty-state"]') || shown("Error loading page...")),
      );
      const waited = Math.round(performance.now() - started);
      await fetch(`${SERVICES_ORIGIN}/__admin/faults`, { method: "DELETE" });
      log(`hang: My Downloads left Loading..., signed in ${!!frame()}, stored session ${stored()}`);
      log(`hang: My Downloads waited ${waited} ms`);
    },

    async outage() {
      await frameArrives("503");
      await catalogueWorks("503");
      go("/favorites");
      await until(() => shown("Error loading page...") || named("Sign In"));
      await painted();
      log(`503: favourites error view shown ${!!shown("Error loading page...")}, signed in ${!!frame()}`);
      await faultLifted();
      // No step of the user's: the request cache's next try brings the record.
      await until(() => sidebarLink("My Favorites"));
      log(`503: recovered without a restart, Sign In seen ${signInSeen}, stored session ${stored()}`);
      // The page that failed opens from the sidebar entry that came back.
      [...sidebar().querySelectorAll("a")].find((a) => text(a) === "My Favorites").click();
      await until(() => document.querySelector('main [data-testid="empty-state"]') || tiles().length > 0);
      await painted();
      log(`503: favourites opened again, error view ${!!shown("Error loading page...")}`);
    },
  };

  (async () => {
    if (!stored()) return runs.signIn();
    const [fault] = await admin("faults");
    if (fault?.hang) return runs.hang();
    if (fault?.status === 503) return runs.outage();
    log(`observer error no fault set for a run with a stored session`);
  })()
    .then(() => log("done"))
    .catch((error) => log(`observer error ${error}`));
})();
