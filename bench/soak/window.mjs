// The long session on the real window: build/wrenfold in its automation mode, driven through
// WebKitWebDriver (plain HTTP WebDriver calls, loopback only), against an in-process fake-services
// instance with the 20,000-asset snapshot, with the same seeded mix as bench.mjs. The native side
// is the program's own: it downloads the snapshot and installs the downloads into a library folder
// of this run. After every action it reads the web process's PSS (/proc/PID/smaps_rollup of the
// WebKitWebProcess under this run's driver) and prints, per 100 actions, the lowest PSS (the
// floor) and the highest, with what the PSS is made of after 200 actions and at the end; next to
// it the page's JavaScript heap as the engine logs it after each collection (JSC_logGC, read
// from the processes' standard error); then the route-change medians of the first and last 100
// actions, and the picture requests.
// Elements are found and pointed at by script and coordinates, never handed to the driver: it
// keeps every element it was given until the session ends, and each one keeps its whole page.
// Run inside a display and a D-Bus session (bench/soak-window/run does both).
//   node bench/soak/window.mjs <path to wrenfold>
import { mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, statSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { pathToFileURL } from "node:url";
import { startAppSession, startWebDriver } from "../../tests/e2e/webdriver.mjs";
import { installProbe, routeMedian, sessionMix } from "./session-mix.mjs";

const here = import.meta.dirname;
const root = resolve(here, "../..");
const { startFakeServices } = await import(pathToFileURL(join(root, "tools/fake-services/server.js")).href);
const { buildSetting } = await import(pathToFileURL(join(root, "tools/fake-services/lib/settings.js")).href);

const app = resolve(process.argv[2] ?? join(root, "build/wrenfold"));
const ACTIONS = Number(process.env.ACTIONS ?? 1000);
const SNAPSHOT_ASSETS = Number(process.env.SNAPSHOT_ASSETS ?? 20000);
const USER = "soak-tester";
const DOUBLE_CLICK_MS = 1500;
if (!statSync(app, { throwIfNoEntry: false })) {
  console.error(`soak window: ${app} is not built`);
  process.exit(1);
}

const deadline = setTimeout(
  () => {
    console.error("soak window: deadline passed");
    process.exit(1);
  },
  (20 + ACTIONS / 25) * 60_000,
);

const collectionLog = engineCollections();
const work = mkdtempSync(join(tmpdir(), "wrenfold-soak-window-"));
const library = join(work, "library");
let services;
let driver;
let call;
let session;
try {
  services = await startFakeServices({ quiet: true, snapshotAssets: SNAPSHOT_ASSETS, catalogueAssets: 400 });
  const snapshot = await (await fetch(`${services.url}/files/snapshot.json`)).json();
  const tags = [...new Set(snapshot.flatMap((asset) => asset.tags ?? []))];
  const catalogue = services.data.assets.filter((asset) => asset.status === "PUBLISHED");
  const categories = services.data.categories.filter((c) => c.categoryType === "ASSETS").map((c) => c.path);
  const collectionCategories = services.data.categories
    .filter((c) => c.categoryType === "COLLECTIONS")
    .map((c) => c.path);
  const collections = services.data.collections.map((c) => c.id);
  // No notices: their cards stay over every page, as the Chromium bench's session has none.
  await fetch(`${services.url}/__admin/notices`, { method: "POST", body: JSON.stringify({ notifications: [] }) });
  const { nextAction, nextRoute, nextSearch } = sessionMix({ tags, collectionCategories, collections, categories });

  // The program's own folders, set up already (library folder and 3D application chosen).
  const env = {
    ...process.env,
    XDG_CONFIG_HOME: join(work, "config"),
    XDG_DATA_HOME: join(work, "data"),
    XDG_CACHE_HOME: join(work, "cache"),
    NO_AT_BRIDGE: "1",
    GTK_A11Y: "none",
    MESA_SHADER_CACHE_DISABLE: "true",
    WRENFOLD_TEST_SETTINGS: join(work, "settings.json"),
    WRENFOLD_TEST_SCRIPT: join(work, "observer.js"),
    JSC_logGC: "true",
  };
  mkdirSync(join(env.XDG_CONFIG_HOME, "com.quorvane.wrenfold"), { recursive: true });
  // The driver's presses are timed when the window handles them, not when they were made as a
  // person's are: on a loaded machine the two presses of a double click land further apart than
  // GTK's 400 ms. A double-click time of its own keeps them one double click (see press below).
  mkdirSync(join(env.XDG_CONFIG_HOME, "gtk-3.0"), { recursive: true });
  writeFileSync(
    join(env.XDG_CONFIG_HOME, "gtk-3.0/settings.ini"),
    `[Settings]\ngtk-double-click-time=${DOUBLE_CLICK_MS}\n`,
  );
  mkdirSync(library, { recursive: true });
  writeFileSync(
    join(env.XDG_CONFIG_HOME, "com.quorvane.wrenfold/preferences.json"),
    JSON.stringify({ user_assets_path: library, dcc: "BLENDER", renderer: "CYCLES" }),
  );
  const origin = services.url;
  writeFileSync(
    env.WRENFOLD_TEST_SETTINGS,
    JSON.stringify({
      CATALOG_API_BASE: `${origin}/api`,
      IMAGES_BASE: `${origin}/images`,
      IDP_BASE: `${origin}/idp`,
      IDP_REDIRECT_URL: `${origin}/signin/complete`,
      SITE_BASE: origin,
      SUPPORT_BASE: `${origin}/support`,
      ANALYTICS_API_HOST: `${origin}/analytics`,
      UPDATE_HOST: new URL(services.updates.url).host,
    }),
  );
  // The page says when its tag index is built only on its console.
  writeFileSync(
    env.WRENFOLD_TEST_SCRIPT,
    `(() => { const log = console.log; console.log = (...args) => {
       if (args[0] === "Tag index initialized") window.soakTagIndexReady = true; log(...args); }; })();`,
  );

  ({ driver, call } = await startWebDriver({ env, stdio: ["ignore", "ignore", "pipe"], callTimeoutMs: 180_000 }));
  driver.stderr.setEncoding("utf8");
  driver.stderr.on("data", (text) => collectionLog.read(text));
  session = await startAppSession(call, app);
  await call("POST", `/session/${session}/timeouts`, { script: 120_000 });
  const webProcess = findWebProcess(driver.pid);
  if (!webProcess) throw new Error("no web process under this run's driver");

  // Signed in as the program would have stored it: the session encrypted by the native side.
  const now = Date.now();
  const stored = JSON.stringify({
    accessTokenResponse: { access_token: services.issueAccessToken(USER), expires_in: 36000 },
    idToken: { sub: USER, exp: Math.floor(now / 1000) + 36000 },
    state: "MyState",
    authenticated: now,
  });
  const key = [...Buffer.from(buildSetting("DATA_KEY"), "hex")];
  await script(
    `const [data, key, done] = arguments;
     window.__WRENFOLD__.invoke("encrypt", { data, key }).then((text) => {
       localStorage.setItem("zqvsession", text); done(true); }, (error) => done(String(error)));`,
    [stored, key],
  );
  const appUrl = await call("GET", `/session/${session}/url`);
  await call("POST", `/session/${session}/url`, { url: appUrl });
  await waitInPage(
    `[...document.querySelectorAll("h1, h2, h3")].some((h) => h.textContent === "Featured Collections") && window.soakTagIndexReady`,
    180_000,
  );
  await script(`(${installProbe})(); arguments[arguments.length - 1](true);`);
  // Read once the page is up: the web process loads its extension as it sets itself up.
  const extension = readFileSync(`/proc/${webProcess}/maps`, "utf8").includes("libwrenfold-web-process.so");
  console.log(`web process extension (the engine's options): ${extension ? "loaded" : "not loaded"}`);

  const routeTimes = [];
  async function go(path, index) {
    const ms = await script("const [path, done] = arguments; window.soakProbe.navigate(path).then(done);", [path]);
    if (ms !== null) routeTimes.push([index, path.split("?")[0], ms]);
    if (process.env.SOAK_DEBUG && ms > 5000)
      console.log(
        "slow route",
        path,
        JSON.stringify(
          await syncScript(`const area = document.querySelector("main");
            return area && { loading: (area.textContent ?? "").includes("Loading..."), pulse: area.querySelectorAll(".animate-pulse").length,
              old: area.querySelectorAll("[data-soak-old]").length, oldTags: [...area.querySelectorAll("[data-soak-old]")].slice(0, 3).map((e) => e.outerHTML.slice(0, 120)) };`),
        ),
      );
  }
  /**
   * The middle of the first tile in the DOM with a box, scrolled into the middle of the view, as
   * a point of the view. Never the element itself: the driver keeps every element it handed out
   * for the rest of the session, and with it the whole page that element was part of.
   */
  async function firstTile() {
    return script(`const done = arguments[0];
      const tile = [...document.querySelectorAll('[data-testid="asset-tile"]')]
        .find((t) => t.getClientRects().length > 0);
      if (!tile) return done(null);
      tile.scrollIntoView({ block: "center" });
      // Pressed only once the page has settled: three frames in a row come on time and the tile
      // stays where it is. The driver sends each press once the page has handled the one before
      // and GTK times them then, so presses into a busy page land too far apart for a double click.
      const until = performance.now() + 10000;
      let last = performance.now();
      let box = tile.getBoundingClientRect();
      let calm = 0;
      const next = (now) => {
        const moved = tile.getBoundingClientRect();
        calm = now - last < 50 && moved.x === box.x && moved.y === box.y ? calm + 1 : 0;
        last = now;
        box = moved;
        if (calm < 3 && now < until) return requestAnimationFrame(next);
        done({ x: Math.round(box.x + box.width / 2), y: Math.round(box.y + box.height / 2) });
      };
      requestAnimationFrame(next);`);
  }
  const pointer = (steps) => ({
    type: "pointer",
    id: "mouse",
    parameters: { pointerType: "mouse" },
    actions: steps,
  });
  async function perform(...sources) {
    await call("POST", `/session/${session}/actions`, { actions: sources });
    await call("DELETE", `/session/${session}/actions`);
  }
  // GTK counts a press as the next click of a series when it comes within the double-click time
  // near the last one: the next action's double-click on the tile that the last one clicked
  // would be its third and fourth click, with no double-click event. A person's next action comes
  // later than that; so do the bench's presses.
  const SERIES_MS = DOUBLE_CLICK_MS + 100;
  let lastPress = 0;
  async function press(steps) {
    const wait = lastPress + SERIES_MS - Date.now();
    if (wait > 0) await new Promise((done) => setTimeout(done, wait));
    await perform(pointer(steps));
    lastPress = Date.now();
  }
  const escape = () =>
    perform({
      type: "key",
      id: "keyboard",
      actions: [
        { type: "keyDown", value: "\uE00C" },
        { type: "keyUp", value: "\uE00C" },
      ],
    });
  const present = (selector) => `!!document.querySelector(${JSON.stringify(selector)})`;
  const gone = (selector) => `!document.querySelector(${JSON.stringify(selector)})`;
  async function openAndClose(open, selector) {
    await open();
    await waitInPage(present(selector), 10_000);
    await escape();
    await waitInPage(gone(selector), 10_000);
  }

  let playlistNumber = 0;
  const favourites = [];
  const actions = {
    route: (index) => go(nextRoute(), index),
    search: (index) => go(nextSearch(), index),
    async details() {
      const tile = await firstTile();
      if (!tile) return;
      const at = { type: "pointerMove", origin: "viewport", ...tile, duration: 0 };
      const click = [
        { type: "pointerDown", button: 0 },
        { type: "pointerUp", button: 0 },
      ];
      await openAndClose(() => press([at, ...click, ...click]), '[role="dialog"]');
    },
    async contextMenu() {
      const tile = await firstTile();
      if (!tile) return;
      await press([
        { type: "pointerMove", origin: "viewport", ...tile, duration: 0 },
        { type: "pointerDown", button: 2 },
        { type: "pointerUp", button: 2 },
      ]);
      await waitInPage(present('[role="menu"]'), 10_000);
      // The menu closes on a press outside it (on its layer, not on what lies under it).
      await press([
        { type: "pointerMove", origin: "viewport", x: 5, y: 5, duration: 0 },
        { type: "pointerDown", button: 0 },
        { type: "pointerUp", button: 0 },
      ]);
      await waitInPage(gone('[role="menu"]'), 10_000);
    },
    async favourite() {
      if (favourites.length > 3) {
        const name = favourites.shift();
        const clicked = await syncScript(
          `const button = document.querySelector(\`[aria-label="\${arguments[0]}"] [aria-label="Remove from favourites"]\`);
           button?.click(); return !!button;`,
          [name],
        );
        if (!clicked) await removeFavouriteThroughService(name);
        return;
      }
      const name = await syncScript(
        `const tile = [...document.querySelectorAll('[data-testid="asset-tile"]')]
           .find((t) => t.getClientRects().length > 0 && t.querySelector('[aria-label="Add to favourites"]'));
         tile?.querySelector('[aria-label="Add to favourites"]').click();
         return tile?.getAttribute("aria-label") ?? null;`,
      );
      if (name) favourites.push(name);
    },
    async download() {
      const name = await syncScript(
        `const downloadOf = (t) => [...t.querySelectorAll("button")].find((b) =>
           (b.getAttribute("aria-label") ?? b.textContent.trim()) === "Download");
         const tile = [...document.querySelectorAll('[data-testid="asset-tile"]')]
           .find((t) => t.getClientRects().length > 0 && downloadOf(t));
         if (!tile) return null;
         downloadOf(tile).click();
         return tile.getAttribute("aria-label");`,
      );
      if (!name) return;
      await waitInPage(
        `!![...document.querySelectorAll('[data-testid="asset-tile"]')].find((t) =>
           t.getAttribute("aria-label") === ${JSON.stringify(name)} && t.querySelector('[aria-label="Installed"]'))`,
        30_000,
      );
      // Deleted again by hand: the folder is gone, the next library scan no longer finds it.
      for (const entry of readdirSync(library)) rmSync(join(library, entry), { recursive: true, force: true });
    },
    async playlist(index) {
      // Created, renamed and deleted through the service, as another window of the same user would.
      const path = `${services.url}/api/customers/v3/customers/${USER}/playlists`;
      const headers = {
        authorization: `Bearer ${services.issueAccessToken(USER)}`,
        "content-type": "application/json",
      };
      const body = JSON.stringify({ name: `Soak ${++playlistNumber}`, version: 0 });
      const created = await (await fetch(path, { method: "POST", headers, body })).json();
      await go("/playlists", index);
      const renamed = JSON.stringify({ ...created, name: `Soak ${playlistNumber} renamed` });
      await fetch(`${path}/${created.id}`, { method: "PUT", headers, body: renamed });
      await fetch(`${path}/${created.id}`, { method: "DELETE", headers });
    },
    settings: () => openAndClose(() => emit("open-preferences"), '[role="dialog"]'),
    about: () => openAndClose(() => emit("open-about-modal"), '[role="dialog"]'),
  };
  const emit = (event) => syncScript(`window.__WRENFOLD__.emit(arguments[0], null); return true;`, [event]);
  async function removeFavouriteThroughService(name) {
    const asset = catalogue.find((a) => a.name === name);
    if (!asset) return;
    await fetch(`${services.url}/api/customers/v3/customers/${USER}/favourites?assetId=${asset.id}`, {
      method: "DELETE",
      headers: { authorization: `Bearer ${services.issueAccessToken(USER)}` },
    });
  }

  const startPss = pssMB(webProcess);
  let kindsAfter200;
  let nodesAfter200;
  const domNodes = () => syncScript(`return document.getElementsByTagName("*").length;`);
  const windows = []; // per 100 actions: [floor, peak]
  const failures = [];
  const started = Date.now();
  for (let index = 0; index < ACTIONS; index++) {
    const name = nextAction();
    const began = Date.now();
    try {
      await actions[name](index);
      if (process.env.SOAK_DEBUG) console.log("action", index, name, Date.now() - began, "ms");
    } catch (error) {
      const line = `${index} ${name}: ${String(error?.message ?? error).split("\n")[0]}`;
      if (process.env.SOAK_DEBUG) console.log("action failed:", line);
      failures.push(line);
      await escape().catch(() => undefined);
    }
    // A web process that ended (the program reloads the page in a new one) ends the run: the
    // figures after it would be another process's.
    if (!statSync(`/proc/${webProcess}`, { throwIfNoEntry: false }))
      throw new Error(`the web process ended during action ${index} (${name})`);
    const pss = pssMB(webProcess);
    if (index === 199) {
      kindsAfter200 = pssByKind(webProcess);
      nodesAfter200 = await domNodes();
    }
    collectionLog.action = index + 1;
    const slot = Math.floor(index / 100);
    windows[slot] ??= [Infinity, 0];
    windows[slot] = [Math.min(windows[slot][0], pss), Math.max(windows[slot][1], pss)];
    if ((index + 1) % 100 === 0)
      console.log(
        `  ${index + 1} actions, ${((Date.now() - started) / 1000).toFixed(0)} s: web process PSS floor ` +
          `${windows[slot][0].toFixed(0)} MB, peak ${windows[slot][1].toFixed(0)} MB`,
      );
  }
  const first = routeMedian(routeTimes, 0, 100);
  const last = routeMedian(routeTimes, ACTIONS - 100, ACTIONS);
  // After 100 actions: the floor of actions 100-199 (the first 100 still open pages for the first time).
  const floor100 = (windows[1] ?? windows[0])[0];
  const floorEnd = windows.at(-1)[0];
  const peak = Math.max(...windows.slice(1).map(([, p]) => p), windows.length === 1 ? windows[0][1] : 0);
  const kindsEnd = pssByKind(webProcess);
  for (const kind of Object.keys(kindsEnd)
    .sort((a, b) => kindsEnd[b] - kindsEnd[a])
    .slice(0, 6))
    console.log(
      `  web process PSS in ${kind}: after 200 actions ${(kindsAfter200?.[kind] ?? 0).toFixed(0)} MB, at the end ${kindsEnd[kind].toFixed(0)} MB`,
    );
  console.log(`  DOM elements in the page: after 200 actions ${nodesAfter200}, at the end ${await domNodes()}`);
  const heap = collectionLog.pageHeap();
  const heapIn = (from, to) => heap.filter((c) => c.action >= from && c.action < to);
  const largest = (list) => (list.length ? `${Math.max(...list.map((c) => c.afterMB)).toFixed(0)} MB` : "none");
  console.log(
    `  page's JavaScript heap after collections (largest): actions 100-199 ${largest(heapIn(100, 200))}, ` +
      `last 100 ${largest(heapIn(ACTIONS - 100, ACTIONS + 1))}; ${heap.length} collections, ` +
      `${heap.filter((c) => c.full).length} of them full`,
  );
  const imageRequests = services.requests.filter((r) => r.path.startsWith("/images/"));
  console.log(
    `actions: ${ACTIONS} in ${((Date.now() - started) / 1000).toFixed(0)} s, ${routeTimes.length} route changes`,
  );
  console.log(`route change median: first 100 actions ${first.toFixed(1)} ms, last 100 ${last.toFixed(1)} ms`);
  console.log(
    `web process PSS: at the start ${startPss.toFixed(0)} MB, floor of the first 100 actions ` +
      `${windows[0][0].toFixed(0)} MB, of actions 100-199 ${floor100.toFixed(0)} MB, of the last 100 ` +
      `${floorEnd.toFixed(0)} MB, peak after the first 100 ${peak.toFixed(0)} MB`,
  );
  console.log(
    `pictures: ${new Set(imageRequests.map((r) => r.path)).size} distinct fetched ${imageRequests.length} times`,
  );
  const goals = [
    ["last 100 / first 100 route-change median", last / first, 1.2],
    ["web process PSS floor, last 100 actions / actions 100-199", floorEnd / floor100, 1.2],
    ["web process PSS peak / floor of actions 100-199", peak / floor100, 1.5],
  ];
  for (const [label, value, goal] of goals)
    console.log(`${label} | ${value.toFixed(2)} | goal <= ${goal} ${value <= goal ? "met" : "NOT met"}`);
  console.log(`failed actions: ${failures.length}${failures.length ? `: ${failures.slice(0, 8).join("; ")}` : ""}`);
} finally {
  clearTimeout(deadline);
  if (session) await call("DELETE", `/session/${session}`).catch(() => undefined);
  driver?.kill();
  await services?.close();
  rmSync(work, { recursive: true, force: true });
}

/** Runs an asynchronous script (its last argument is the callback) and answers its result. */
function script(text, args = []) {
  return call("POST", `/session/${session}/execute/async`, { script: text, args });
}
function syncScript(text, args = []) {
  return call("POST", `/session/${session}/execute/sync`, { script: text, args });
}

/** Waits in the page, frame by frame, until the expression holds; fails past `ms`. */
async function waitInPage(expression, ms) {
  const held = await script(
    `const done = arguments[0]; const until = performance.now() + ${ms};
     const test = () => { try { return ${expression}; } catch { return false; } };
     const next = () => test() ? done(true) : performance.now() > until ? done(false) : requestAnimationFrame(next);
     next();`,
  );
  if (!held) throw new Error(`not within ${ms} ms: ${expression.replace(/\s+/g, " ").slice(0, 120)}`);
}

/** The WebKitWebProcess among the descendants of `ancestor`. */
function findWebProcess(ancestor) {
  const parents = new Map();
  const names = new Map();
  for (const entry of readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, "utf8");
      const close = stat.lastIndexOf(")");
      names.set(Number(entry), stat.slice(stat.indexOf("(") + 1, close));
      parents.set(Number(entry), Number(stat.slice(close + 2).split(" ")[1]));
    } catch {
      // ended meanwhile
    }
  }
  const under = (pid) => {
    for (let p = pid; p > 1; p = parents.get(p) ?? 0) if (p === ancestor) return true;
    return false;
  };
  return [...names].find(([pid, name]) => name.startsWith("WebKitWebProces") && under(pid))?.[0];
}

/** The web process's PSS by kind of mapping (MB): what it holds, for the breakdown lines. */
function pssByKind(pid) {
  const kinds = {};
  let kind = "other";
  for (const line of readFileSync(`/proc/${pid}/smaps`, "utf8").split("\n")) {
    const mapping = /^[0-9a-f]+-[0-9a-f]+ \S+ \S+ \S+ \S+\s*(.*)$/.exec(line);
    if (mapping) {
      const name = mapping[1];
      if (!name) kind = "anonymous (JS heap, allocator)";
      else if (name === "[heap]") kind = "malloc heap";
      else if (/memfd|dmabuf|\/dev\/dri|drm/i.test(name)) kind = "graphics buffers";
      else if (name.startsWith("/")) kind = "files and libraries";
      else kind = name.replace(/:.*/, "");
      continue;
    }
    const pss = /^Pss:\s+(\d+) kB/.exec(line);
    if (pss) kinds[kind] = (kinds[kind] ?? 0) + Number(pss[1]) / 1024;
  }
  return kinds;
}

function pssMB(pid) {
  const rollup = readFileSync(`/proc/${pid}/smaps_rollup`, "utf8");
  return Number(/^Pss:\s+(\d+) kB/m.exec(rollup)[1]) / 1024;
}

/**
 * The engine's collection log (JSC_logGC) as it comes: each collection with its heap, its kind
 * and the heap's size after it, tagged with the actions done by then (`action`, set by the run).
 * The page's heap is the one that collected most.
 */
function engineCollections() {
  const collections = [];
  const started = new Map(); // heap -> kind of the collection it logged the start of
  let pending = "";
  return {
    action: 0,
    read(text) {
      const lines = (pending + text).split("\n");
      pending = lines.pop();
      for (const line of lines) {
        const heap = /\[GC<(0x[0-9a-f]+)>: /.exec(line)?.[1];
        if (!heap) continue;
        const start = / START M \d+kb => (\w+),/.exec(line);
        if (start) started.set(heap, start[1]);
        // A concurrent collection goes on in lines of its own; its last one has the size after.
        const end = / => (\d+)kb, p=/.exec(line);
        if (end && started.has(heap)) {
          collections.push({
            heap,
            full: started.get(heap) === "FullCollection",
            afterMB: Number(end[1]) / 1024,
            action: this.action,
          });
          started.delete(heap);
        }
      }
    },
    pageHeap() {
      const counts = new Map();
      for (const { heap } of collections) counts.set(heap, (counts.get(heap) ?? 0) + 1);
      const page = [...counts].sort((a, b) => b[1] - a[1])[0]?.[0];
      return collections.filter((c) => c.heap === page);
    },
  };
}
