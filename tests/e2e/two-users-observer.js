// Observer of the two-users test (WRENFOLD_TEST_SCRIPT, after page-wait.js and the suite's lines
// that set `servicesOrigin` and `secondUserFavourites`): reports each step as a console line
// "USERS <what>". The first user signs in, favours the first 50 search results for "sample" with
// the tiles' hearts and finds them under "My Favorites"; signs out; the second user (the fake's
// identity provider is told to sign in demo-user-2) signs in and must see only their own hearts
// and favourites, from the first tile drawn on.
(() => {
  const log = (line) => console.log(`USERS ${line}`);
  const named = (name, selector = 'button, a, [role="menuitem"], [role="option"]') =>
    [...document.querySelectorAll(selector)].find(
      (element) => element.textContent.trim() === name || element.getAttribute("aria-label") === name,
    );
  const signedIn = () => document.querySelector("header.sticky-header");
  const tiles = () => [...document.querySelectorAll('main [data-testid="asset-tile"]')];
  const nameOf = (tile) => tile.getAttribute("aria-label");
  const heartOf = (tile) => tile.querySelector("button[aria-pressed]");
  const FAVOURED = 50;

  // Brings the last tile near the visible area, so that the list asks for its next page.
  const untilListed = (count) =>
    until(() => {
      tiles().at(-1)?.scrollIntoView({ block: "end" });
      return tiles().length >= count;
    });

  const signIn = async () => {
    (await until(() => named("Sign In", "button"))).click();
    await until(signedIn);
  };

  const signOut = async () => {
    (await until(() => named("Account", "button"))).click();
    (await until(() => named("Sign Out"))).click();
    await until(() => named("Sign In", "button"));
  };

  // The search results for "sample", reached as the browser's back and forward buttons do.
  const searchSamples = async () => {
    history.pushState(null, "", "/assets?searchTerm=sample");
    window.dispatchEvent(new PopStateEvent("popstate"));
    await until(() => location.search.includes("searchTerm=sample") && tiles().length > 0);
  };

  const favourites = async () => {
    const before = new Set(tiles());
    (await until(() => named("My Favorites", "nav a"))).click();
    // The first tiles the favourites page draws tell whether another user's page was shown.
    const drawn = () => tiles().length > 0 && !tiles().some((tile) => before.has(tile)) && tiles();
    const first = (await until(() => location.pathname === "/favorites" && drawn())).map(nameOf);
    await untilListed(FAVOURED);
    return { first, all: tiles().map(nameOf) };
  };

  const sorted = (names) => [...names].sort().join("|");

  (async () => {
    await signIn();
    log("first user signed in");
    await searchSamples();
    await untilListed(FAVOURED);
    log(`search lists ${tiles().length}`);
    const chosen = tiles().slice(0, FAVOURED);
    for (const tile of chosen) {
      const heart = heartOf(tile);
      heart.click();
      await until(() => heart.getAttribute("aria-pressed") === "true");
      const done = chosen.indexOf(tile) + 1;
      if (done % 10 === 0 && done < FAVOURED) log(`first user favoured ${done} so far`);
    }
    const favoured = chosen.map(nameOf);
    log(`first user favoured ${favoured.length}`);
    const mine = await favourites();
    log(`first user's favourites match ${sorted(mine.all) === sorted(favoured)} (${mine.all.length})`);

    await signOut();
    log("signed out");
    await fetch(`${servicesOrigin}/__admin/identity`, {
      method: "POST",
      body: JSON.stringify({ user: "demo-user-2" }),
    });
    await signIn();
    log("second user signed in");

    await searchSamples();
    await until(() => tiles().length >= 48);
    const pressed = tiles()
      .filter((tile) => heartOf(tile)?.getAttribute("aria-pressed") === "true")
      .map(nameOf);
    log(
      `second user's hearts pressed on the first user's favourites ${pressed.filter((n) => favoured.includes(n)).length}`,
    );

    const theirs = await favourites();
    const foreign = [...theirs.first, ...theirs.all].filter((name) => !secondUserFavourites.includes(name));
    log(`second user's favourites of others ${foreign.length}`);
    log(`second user's favourites match ${sorted(theirs.all) === sorted(secondUserFavourites)} (${theirs.all.length})`);
    await painted();
    log("done");
  })().catch((error) => log(`observer error ${error}`));
})();
