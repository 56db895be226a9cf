// Observer of the session-outage test (WRENFOLD_TEST_SCRIPT, after page-wait.js and a line that
// sets SERVICES_ORIGIN): signs in, then opens "My Favorites" while the customer service answers
// 503 and while it drops the connection, and reports what the window shows as console lines
// "OUTAGE <what>": the session must stay, stored, with the page's error view, and the page must
// come back once the service does. A refused token (401) must still end the session. Signing in
// again must not list the maker's notices a second time.
(() => {
  const log = (line) => console.log(`OUTAGE ${line}`);
  const text = (element) => (element?.textContent ?? "").trim();
  const named = (name, selector = "button, a") =>
    [...document.querySelectorAll(selector)].find(
      (element) => text(element) === name || element.getAttribute("aria-label") === name,
    );
  const shown = (words) => [...document.querySelectorAll("main *, div")].find((e) => text(e) === words);
  const notices = (title) =>
    [...document.querySelectorAll('[role="status"] p')].filter((element) => text(element) === title);
  const tiles = () => document.querySelectorAll('main [data-testid="asset-tile"]');
  const signedIn = () => document.querySelector("header.sticky-header");
  const stored = () => localStorage.getItem("zqvsession") !== null;
  const NOTICE = "New HDRIs every week";

  const faults = async (fault) => {
    await fetch(`${SERVICES_ORIGIN}/__admin/faults`, { method: "DELETE" });
    if (fault) await fetch(`${SERVICES_ORIGIN}/__admin/faults`, { method: "POST", body: JSON.stringify(fault) });
  };
  const go = (route) => {
    history.pushState(null, "", route);
    window.dispatchEvent(new PopStateEvent("popstate"));
  };
  const nextTask = () => new Promise((resolve) => setTimeout(resolve, 0));

  // The page's requests of the customer record (the session check), numbered as they start: a
  // step waits for the check it caused to be answered.
  const CUSTOMER_RECORD = /\/api\/customers\/v3\/customers\/[^/]+$/;
  let checksStarted = 0;
  let lastCheckAnswered = 0;
  const waiters = new Set();
  const pageFetch = window.fetch.bind(window);
  window.fetch = (input, init) => {
    const url = new URL(input instanceof Request ? input.url : String(input), location.href);
    if (!CUSTOMER_RECORD.test(url.pathname)) return pageFetch(input, init);
    const number = ++checksStarted;
    const answer = pageFetch(input, init);
    // Registered before the page's own reaction to the answer, so this runs first.
    const settled = () => {
      lastCheckAnswered = Math.max(lastCheckAnswered, number);
      for (const waiter of waiters) waiter();
    };
    answer.then(settled, settled);
    return answer;
  };
  const whenTrue = (test) =>
    new Promise((resolve) => {
      const waiter = () => test() && (waiters.delete(waiter), resolve());
      waiters.add(waiter);
      waiter();
    });
  const checkAnsweredAfter = (number) => whenTrue(() => lastCheckAnswered > number);

  // Arrivals of the maker's notices; the notification list takes each after a get_version call.
  let noticeArrivals = 0;
  window.__WRENFOLD__.listen("application-update", () => noticeArrivals++);
  const version = () => window.__WRENFOLD__.invoke("get_version", {});

  // From the home page (its collection cards tell it from the page before). Each step asks for a
  // page size of its own: the request cache answers a list it read less than a second ago itself.
  // The page checks the session as it opens: the check answered, the page is the favourites'.
  const openFavourites = async (size) => {
    go("/");
    await until(() => document.querySelector('main [data-testid="collection-card"]'));
    const before = checksStarted;
    go(`/favorites?size=${size}`);
    return checkAnsweredAfter(before);
  };

  (async () => {
    await until(() => signedIn() || named("Sign In"));
    if (!signedIn()) named("Sign In").click();
    await until(signedIn);
    await until(() => noticeArrivals === 1 && notices(NOTICE).length > 0);
    log(`signed in with the notice listed ${notices(NOTICE).length} time(s)`);

    const outages = [
      ["503", { status: 503 }],
      ["dropped connection", { drop: true }],
    ];
    for (const [index, [name, fault]] of outages.entries()) {
      await faults({ path: "/api/customers/v3/customers/", ...fault });
      await openFavourites(31 + index);
      const emptyState = () => document.querySelector('main [data-testid="empty-state"]');
      await until(() => shown("Error loading page...") || emptyState() || named("Sign In"));
      // The check acts on a failed answer within the same task.
      await nextTask();
      await painted();
      const expired = notices("Session Expired").length > 0;
      log(
        `${name}: error view ${!!shown("Error loading page...")}, signed in ${!!signedIn()}, ` +
          `stored session ${stored()}, Session Expired ${expired}`,
      );
      await faults(null);
      await openFavourites(31 + index);
      await until(() => tiles().length > 0);
      log(`${name}: recovered, favourites shown, error view ${!!shown("Error loading page...")}`);
    }

    // A refused token is the one answer that ends the session.
    await faults({ path: "/api/customers/v3/customers/", status: 401 });
    await openFavourites(30);
    await until(() => notices("Session Expired").length > 0 && named("Sign In"));
    log(`401: Session Expired, signed in ${!!signedIn()}, stored session ${stored()}, at ${location.pathname}`);
    await faults(null);

    // Signing in again brings the notices again; the list already holds them.
    named("Sign In").click();
    await until(signedIn);
    await until(() => noticeArrivals === 2);
    // The list asked for the version when the notices came; two calls of ours answer after it.
    await version();
    await version();
    await painted();
    log(`signed in again with the notice listed ${notices(NOTICE).length} time(s)`);
    log("done");
  })().catch((error) => log(`observer error ${error}`));
})();
