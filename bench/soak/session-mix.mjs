// What the two long-session benches share: the seeded action mix, the routes it visits, the
// median, and the probe that times a route change in the page (bench.mjs in Chromium, window.mjs
// on the real window through WebKitWebDriver).

export const median = (values) => {
  if (values.length === 0) return NaN;
  const sorted = [...values].sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};

/** A small seeded generator, so two runs do the same mix. */
export function seeded(seed) {
  let state = seed >>> 0;
  return () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

// The mix, by weight: about half of the actions change the route.
const MIX = [
  ["route", 40],
  ["search", 14],
  ["details", 12],
  ["contextMenu", 10],
  ["favourite", 8],
  ["download", 6],
  ["playlist", 4],
  ["settings", 3],
  ["about", 3],
];

/** The session's seeded choices: the next action's name, a pick from a list, the next route. */
export function sessionMix({ tags, collectionCategories, collections, categories }) {
  const random = seeded(36);
  const pick = (list) => list[Math.floor(random() * list.length)];
  const total = MIX.reduce((sum, [, weight]) => sum + weight, 0);
  return {
    nextAction() {
      let draw = random() * total;
      for (const [name, weight] of MIX) if ((draw -= weight) < 0) return name;
      return MIX[0][0];
    },
    nextRoute: () =>
      pick([
        "/",
        "/free",
        "/collections",
        `/collections?categoryPathPrefix=${pick(collectionCategories)}`,
        `/collections/single?collectionId=${pick(collections)}&categoryPathPrefix=`,
        `/assets?categoryPathPrefix=${pick(categories)}`,
        "/favorites",
        "/downloaded",
        "/history",
        "/playlists",
      ]),
    /** A search of one tag, or of two now and then. */
    nextSearch() {
      const words = [pick(tags), ...(random() < 0.3 ? [pick(tags)] : [])];
      return `/assets?searchTerm=${encodeURIComponent(words.join(","))}`;
    },
  };
}

/** The route-change median of the actions in [from, to): routeTimes holds [index, path, ms]. */
export const routeMedian = (routeTimes, from, to) =>
  median(routeTimes.filter(([i]) => i >= from && i < to).map(([, , ms]) => ms));

/**
 * In the page: `soakProbe.navigate(path)` moves the router there as a link would (history entry
 * and popstate) and resolves with the time until the new page's content is present.
 */
export function installProbe() {
  const main = () => document.querySelector("main");
  const CONTENT = '[data-testid="asset-tile"], h1, h2, h3, p, a, img';
  const loading = (area) => (area.textContent ?? "").includes("Loading...") || !!area.querySelector(".animate-pulse");
  const frame = () => new Promise((done) => requestAnimationFrame(() => done()));
  window.soakProbe = {
    /** Null when the router is there already. */
    async navigate(path) {
      if (location.pathname + location.search === path) return null;
      // What the previous page showed is marked; the new page is there once none of it is left
      // (a list still drawing its further cells adds content to the old page, which must not count).
      const before = main()?.textContent ?? "";
      for (const element of main()?.querySelectorAll(CONTENT) ?? []) element.dataset.soakOld = "";
      const present = () => {
        const area = main();
        if (!area || loading(area) || area.querySelector("[data-soak-old]")) return false;
        return !!area.querySelector(CONTENT) || area.textContent !== before;
      };
      const started = performance.now();
      history.pushState(history.state, "", path);
      window.dispatchEvent(new PopStateEvent("popstate", { state: history.state }));
      await frame();
      for (let i = 0; i < 600 && !present(); i++) await frame();
      return performance.now() - started;
    },
  };
}
