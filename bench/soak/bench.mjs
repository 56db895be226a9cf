// A long session in Debian's Chromium (playwright-core): the built front end (web/out) on the
// loopback with the native side played in the page (bridge.mjs), against an in-process
// fake-services instance with a 20,000-asset snapshot. It runs a seeded mix of ACTIONS (1,000)
// actions: route changes over every sidebar page, tag searches, details opened and closed, context
// menus, favourites set and cleared, small downloads deleted again, playlists created, renamed and
// deleted, Settings and About. It prints the route-change median of the first and the last 100
// actions, the page's memory at the start, after 100 actions and at the end (JS heap after GC, DOM
// nodes, listeners, request-cache entries, the web-storage folder), and the route-change medians of
// My Downloads and History with 150 downloads against 5.
// PACE_MS=ms spaces the actions' starts at least that far apart (see PACE_MS below);
// HEAP_SNAPSHOTS=folder writes heap snapshots after the first 100 actions and at the end;
// FRONT_END=folder serves another build of the front end than web/out.
import { createCipheriv, randomBytes } from "node:crypto";
import { mkdtempSync, readFileSync, readdirSync, rmSync, statSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { pathToFileURL } from "node:url";
import { installSoakBridge } from "./bridge.mjs";
import { installProbe, median, routeMedian, sessionMix } from "./session-mix.mjs";

const here = import.meta.dirname;
const root = resolve(here, "../..");
const web = join(root, "web");
const { chromium } = (await import(pathToFileURL(join(web, "node_modules/playwright-core/index.mjs")).href)).default;
const { serveOut } = await import(pathToFileURL(join(web, "scripts/serve-out.mjs")).href);
const { startFakeServices } = await import(pathToFileURL(join(root, "tools/fake-services/server.js")).href);

const ACTIONS = Number(process.env.ACTIONS ?? 1000);
// The least time from one action's start to the next one's: the issue's session did about 260
// actions in 5 minutes (1150 ms each); the request cache keeps what was shown for 5 minutes, so
// its bound shows only in a run longer than that.
const PACE_MS = Number(process.env.PACE_MS ?? 0);
const SNAPSHOT_ASSETS = Number(process.env.SNAPSHOT_ASSETS ?? 20000);
const USER = "soak-tester";
const LIBRARY = "/home/tester/Quorvane";
const SNAPSHOT_FILE = "/home/tester/.local/share/com.quorvane.wrenfold/snapshot.dat";

const deadline = setTimeout(
  () => {
    console.error("soak: deadline passed");
    process.exit(1);
  },
  (20 + ACTIONS / 50) * 60_000,
);

function buildSetting(name) {
  const own = join(root, "config/build-settings.env");
  const text = readFileSync(statSafe(own) ? own : join(root, "config/build-settings.example.env"), "utf8");
  const line = text.split("\n").find((l) => l.startsWith(`${name}=`));
  return line?.slice(name.length + 1).trim() ?? "";
}

function statSafe(path) {
  try {
    return statSync(path);
  } catch {
    return undefined;
  }
}

/** The snapshot file as the core writes it: Base64 of nonce ‖ AES-256-GCM ciphertext ‖ tag. */
function encryptedSnapshot(json) {
  const nonce = randomBytes(12);
  const cipher = createCipheriv("aes-256-gcm", Buffer.from(buildSetting("DATA_KEY"), "hex"), nonce);
  const sealed = Buffer.concat([cipher.update(json, "utf8"), cipher.final(), cipher.getAuthTag()]);
  return Buffer.concat([nonce, sealed]).toString("base64");
}

function folderBytes(path) {
  const info = statSafe(path);
  if (!info) return 0;
  if (!info.isDirectory()) return info.size;
  return readdirSync(path).reduce((sum, name) => sum + folderBytes(join(path, name)), 0);
}

const profile = mkdtempSync(join(tmpdir(), "wrenfold-soak-"));
let context;
let site;
let services;
const pageErrors = [];
try {
  site = await serveOut(process.env.FRONT_END ?? join(web, "out"));
  services = await startFakeServices({
    quiet: true,
    snapshotAssets: SNAPSHOT_ASSETS,
    catalogueAssets: 400,
    allowOrigins: [site.url],
  });
  const snapshotText = await (await fetch(`${services.url}/files/snapshot.json`)).text();
  const tags = [...new Set(JSON.parse(snapshotText).flatMap((asset) => asset.tags ?? []))];
  const catalogue = services.data.assets.filter((asset) => asset.status === "PUBLISHED");
  const categories = services.data.categories.filter((c) => c.categoryType === "ASSETS").map((c) => c.path);
  const collectionCategories = services.data.categories
    .filter((c) => c.categoryType === "COLLECTIONS")
    .map((c) => c.path);
  const collections = services.data.collections.map((c) => c.id);

  /** The download history of the user: `count` entries, newest first, all installed. */
  function seedDownloads(count) {
    services.data.customers.delete(USER);
    // The customer record is made by the service on first use; the history is set right after.
    const history = catalogue.slice(0, count).map((item, index) => ({
      item,
      createdAt: new Date(Date.UTC(2026, 0, 1) + index * 60_000).toISOString(),
    }));
    return { history, installed: history.map(({ item }) => manifest(item)) };
  }
  const manifest = (item) => {
    const rootPath = `${LIBRARY}/${item.assetCode}`;
    return {
      asset: { assetCode: item.assetCode, productCode: item.productCode, name: item.name, type: item.assetType },
      rootPath,
      contents: [{ filePath: `${rootPath}/${item.assetCode}.png` }],
    };
  };

  context = await chromium.launchPersistentContext(profile, {
    executablePath: process.env.CHROMIUM ?? "/usr/bin/chromium",
    headless: true,
    viewport: { width: 1440, height: 900 },
    args: ["--no-sandbox", "--disable-gpu", "--disable-background-networking", "--no-first-run"],
  });

  async function openSession(downloads) {
    const { history, installed } = seedDownloads(downloads);
    await fetch(`${services.url}/api/customers/v3/customers/${USER}`, {
      headers: { authorization: `Bearer ${services.issueAccessToken(USER)}` },
    });
    services.data.customers.get(USER).history = history;
    const now = Date.now();
    const session = JSON.stringify({
      accessTokenResponse: { access_token: services.issueAccessToken(USER), expires_in: 36000 },
      idToken: { sub: USER, exp: Math.floor(now / 1000) + 36000 },
      state: "MyState",
      authenticated: now,
    });
    const page = await context.newPage();
    page.on("pageerror", (error) => pageErrors.push(error.message));
    page.on("crash", () => console.error("soak: the page crashed"));
    page.on("close", () => console.error("soak: the page closed"));
    if (process.env.SOAK_DEBUG) page.on("console", (m) => console.log("page:", m.text()));
    await page.addInitScript(installSoakBridge, {
      storage: { zqvsession: "stored-test-session" },
      libraryFolder: LIBRARY,
      installed,
      answers: {
        get_version: "1.5.1",
        "plugin:os|os_type": "linux",
        decrypt: session,
        encrypt: "stored-test-session",
        load_user_preferences: { user_assets_path: LIBRARY, dcc: "BLENDER", renderer: "CYCLES" },
        manage_subfolders: LIBRARY,
        check_file_paths_exist: true,
        "plugin:fs|read_text_file": encryptedSnapshot(snapshotText),
        "plugin:fs|exists": true,
      },
    });
    await reachOnlyTheServices(page, site, services);
    const indexReady = page.waitForEvent("console", {
      predicate: (m) => m.text() === "Tag index initialized",
      timeout: 120_000,
    });
    await page.goto(`${site.url}/`);
    await page.evaluate((file) => window.soakBridge.send("snapshot_ready", file), SNAPSHOT_FILE);
    await page.getByRole("heading", { name: "Featured Collections" }).waitFor({ timeout: 60_000 });
    await indexReady;
    await page.evaluate(installProbe);
    const cdp = await context.newCDPSession(page);
    await cdp.send("Performance.enable");
    return { page, cdp };
  }

  const { page, cdp } = await openSession(5);

  async function memory() {
    await cdp.send("HeapProfiler.collectGarbage");
    await cdp.send("HeapProfiler.collectGarbage");
    const { metrics } = await cdp.send("Performance.getMetrics");
    const metric = (name) => metrics.find((m) => m.name === name)?.value ?? NaN;
    return {
      heapMB: metric("JSHeapUsedSize") / 1e6,
      nodes: metric("Nodes"),
      listeners: metric("JSEventListeners"),
      cacheEntries: await requestCacheEntries(cdp),
      globalListeners: await globalListeners(cdp),
      subscriptions: await page.evaluate(() => window.soakBridge.subscriptions()),
      storageKB: folderBytes(join(profile, "Default/Local Storage")) / 1024,
    };
  }

  const { nextAction, nextRoute, nextSearch } = sessionMix({ tags, collectionCategories, collections, categories });

  const routeTimes = []; // [action index, path, ms]
  async function go(path, index) {
    const ms = await page.evaluate((to) => window.soakProbe.navigate(to), path);
    if (ms !== null) routeTimes.push([index, path.split("?")[0], ms]);
  }

  async function firstTile() {
    const tile = page.locator('[data-testid="asset-tile"]:visible').first();
    return (await tile.count()) ? tile : undefined;
  }

  let playlistNumber = 0;
  const favourites = [];
  const actions = {
    async route(index) {
      await go(nextRoute(), index);
    },
    search: (index) => go(nextSearch(), index),
    async details() {
      const tile = await firstTile();
      if (!tile) return;
      await tile.dblclick({ timeout: 5_000 });
      const panel = page.getByRole("dialog");
      await panel.waitFor({ timeout: 10_000 });
      await page.keyboard.press("Escape");
      await panel.waitFor({ state: "detached", timeout: 10_000 });
    },
    async contextMenu() {
      const tile = await firstTile();
      if (!tile) return;
      await tile.click({ button: "right", timeout: 5_000 });
      const menu = page.getByRole("menu");
      await menu.first().waitFor({ timeout: 10_000 });
      // The menu closes on a press outside it (on its layer, not on what lies under it).
      await page.getByTestId("context-menu-layer").click({ position: { x: 5, y: 5 } });
      await menu.first().waitFor({ state: "detached", timeout: 10_000 });
    },
    async favourite() {
      if (favourites.length > 3) {
        const id = favourites.shift();
        const button = page.locator(`[aria-label="${id}"] [aria-label="Remove from favourites"]`);
        if (await button.count()) await button.first().click({ force: true });
        else await removeFavouriteThroughService(id);
        return;
      }
      const tile = page
        .locator('[data-testid="asset-tile"]:visible')
        .filter({ has: page.getByRole("button", { name: "Add to favourites" }) })
        .first();
      if (!(await tile.count())) return;
      const button = tile.getByRole("button", { name: "Add to favourites" });
      favourites.push(await tile.getAttribute("aria-label", { timeout: 5_000 }));
      await button.first().click({ force: true });
      await page.waitForTimeout(50);
    },
    async download() {
      const tile = page
        .locator('[data-testid="asset-tile"]:visible')
        .filter({ has: page.getByRole("button", { name: "Download", exact: true }) })
        .first();
      if (!(await tile.count())) return;
      const button = tile.getByRole("button", { name: "Download", exact: true });
      const name = await tile.getAttribute("aria-label", { timeout: 5_000 });
      const installed = await page.evaluate(() => window.soakBridge.installedCount());
      await button.first().click({ force: true });
      await page.waitForFunction((count) => window.soakBridge.installedCount() > count, installed, {
        timeout: 10_000,
      });
      // Deleted again by hand: the folder is gone, the next library scan no longer finds it.
      const asset = catalogue.find((a) => a.name === name);
      if (asset) await page.evaluate((code) => window.soakBridge.forget(code), asset.assetCode);
    },
    async playlist(index) {
      // Created, renamed and deleted through the service, as another window of the same user would;
      // the playlists page then shows the change.
      const base = `${services.url}/api/customers/v3/customers/${USER}/playlists`;
      const headers = {
        authorization: `Bearer ${services.issueAccessToken(USER)}`,
        "content-type": "application/json",
      };
      const created = await (
        await fetch(base, {
          method: "POST",
          headers,
          body: JSON.stringify({ name: `Soak ${++playlistNumber}`, version: 0 }),
        })
      ).json();
      await go("/playlists", index);
      await fetch(`${base}/${created.id}`, {
        method: "PUT",
        headers,
        body: JSON.stringify({ ...created, name: `Soak ${playlistNumber} renamed` }),
      });
      await fetch(`${base}/${created.id}`, { method: "DELETE", headers });
    },
    async settings() {
      await page.evaluate(() => window.soakBridge.send("open-preferences", null));
      const dialog = page.getByRole("dialog");
      await dialog.first().waitFor({ timeout: 10_000 });
      await page.keyboard.press("Escape");
      await dialog.first().waitFor({ state: "detached", timeout: 10_000 });
    },
    async about() {
      await page.evaluate(() => window.soakBridge.send("open-about-modal", null));
      const dialog = page.getByRole("dialog");
      await dialog.first().waitFor({ timeout: 10_000 });
      await page.keyboard.press("Escape");
      await dialog.first().waitFor({ state: "detached", timeout: 10_000 });
    },
  };
  async function removeFavouriteThroughService(id) {
    const asset = catalogue.find((a) => a.name === id);
    if (!asset) return;
    await fetch(`${services.url}/api/customers/v3/customers/${USER}/favourites?assetId=${asset.id}`, {
      method: "DELETE",
      headers: { authorization: `Bearer ${services.issueAccessToken(USER)}` },
    });
  }
  const start = await memory();
  let afterFirst;
  const started = Date.now();
  const failures = [];
  for (let index = 0; index < ACTIONS; index++) {
    const name = nextAction();
    const began = Date.now();
    try {
      await actions[name](index);
      if (process.env.SOAK_DEBUG) console.log("action", index, name, Date.now() - began, "ms");
    } catch (error) {
      if (process.env.SOAK_DEBUG)
        console.log(
          "action",
          index,
          name,
          "failed",
          String(error)
            .split("\n")
            .slice(0, process.env.SOAK_DEBUG === "2" ? 30 : 1)
            .join("\n"),
        );
      failures.push(`${index} ${name}: ${String(error?.message ?? error).split("\n")[0]}`);
      await page.keyboard.press("Escape").catch(() => undefined);
    }
    if (index === 99) {
      afterFirst = await memory();
      if (process.env.HEAP_SNAPSHOTS)
        await heapSnapshot(cdp, join(process.env.HEAP_SNAPSHOTS, "after-100.heapsnapshot"));
    }
    const rest = PACE_MS - (Date.now() - began);
    if (rest > 0) await page.waitForTimeout(rest);
    if ((index + 1) % 250 === 0) console.log(`  ${index + 1} actions, ${((Date.now() - started) / 1000).toFixed(0)} s`);
  }
  const end = await memory();
  if (process.env.HEAP_SNAPSHOTS) await heapSnapshot(cdp, join(process.env.HEAP_SNAPSHOTS, "end.heapsnapshot"));

  const first = routeMedian(routeTimes, 0, 100);
  const last = routeMedian(routeTimes, ACTIONS - 100, ACTIONS);
  console.log(
    `actions: ${ACTIONS} in ${((Date.now() - started) / 1000).toFixed(0)} s, ${routeTimes.length} route changes`,
  );
  console.log(`route change median: first 100 actions ${first.toFixed(1)} ms, last 100 ${last.toFixed(1)} ms`);
  const byPage = new Map();
  for (const [i, path, ms] of routeTimes) {
    const half = i < ACTIONS / 2 ? 0 : 1;
    if (!byPage.has(path)) byPage.set(path, [[], []]);
    byPage.get(path)[half].push(ms);
  }
  for (const [path, [a, b]] of byPage)
    console.log(
      `  ${path.padEnd(22)} first half ${median(a).toFixed(1)} ms (${a.length}), second half ${median(b).toFixed(1)} ms (${b.length})`,
    );
  const row = (label, m) =>
    `${label.padEnd(16)} heap ${m.heapMB.toFixed(1)} MB, ${m.nodes} nodes, ${m.listeners} listeners, ` +
    `${m.cacheEntries} request-cache entries, web storage ${m.storageKB.toFixed(0)} KB`;
  console.log(row("start", start));
  console.log(row("after 100", afterFirst ?? start));
  console.log(row("end", end));
  const events = new Set([...Object.keys(start.subscriptions), ...Object.keys(end.subscriptions)]);
  const moved = [...events].filter((event) => start.subscriptions[event] !== end.subscriptions[event]);
  console.log(
    `native-event subscriptions that changed: ${moved.map((event) => `${event} ${start.subscriptions[event] ?? 0} → ${end.subscriptions[event] ?? 0}`).join(", ") || "none"}`,
  );
  const types = new Set([...Object.keys(start.globalListeners), ...Object.keys(end.globalListeners)]);
  const changed = [...types].filter((type) => start.globalListeners[type] !== end.globalListeners[type]);
  console.log(
    `window and document listeners that changed: ${changed.map((type) => `${type} ${start.globalListeners[type] ?? 0} → ${end.globalListeners[type] ?? 0}`).join(", ") || "none"}`,
  );
  await page.close();

  // My Downloads and History with 5 and with 150 downloads, each in a fresh session.
  const listMedians = {};
  for (const downloads of [5, 150]) {
    const session = await openSession(downloads);
    const times = { "/downloaded": [], "/history": [] };
    for (let round = 0; round < 15; round++) {
      for (const path of ["/downloaded", "/history"]) {
        await session.page.evaluate((to) => window.soakProbe.navigate(to), "/free");
        times[path].push(await session.page.evaluate((to) => window.soakProbe.navigate(to), path));
        if (process.env.SOAK_DEBUG) console.log("list", downloads, path, times[path].at(-1));
      }
    }
    if (process.env.PROFILE_LISTS && downloads === 150) await profileRoute(session, "/history");
    listMedians[downloads] = { downloaded: median(times["/downloaded"]), history: median(times["/history"]) };
    await session.page.close();
  }
  for (const list of ["downloaded", "history"])
    console.log(
      `${list === "downloaded" ? "My Downloads" : "History"} route change median: 5 downloads ` +
        `${listMedians[5][list].toFixed(1)} ms, 150 downloads ${listMedians[150][list].toFixed(1)} ms`,
    );

  const base = afterFirst ?? start;
  const goals = [
    ["last 100 / first 100 route-change median", last / first, 1.2],
    ["heap at the end / after 100 actions", end.heapMB / base.heapMB, 1.2],
    ["My Downloads 150 / 5", listMedians[150].downloaded / listMedians[5].downloaded, 1.5],
    ["History 150 / 5", listMedians[150].history / listMedians[5].history, 1.5],
    ["web-storage growth per 1,000 actions (MB)", ((end.storageKB - start.storageKB) / 1024) * (1000 / ACTIONS), 1],
  ];
  for (const [label, value, goal] of goals)
    console.log(`${label} | ${value.toFixed(2)} | goal <= ${goal} ${value <= goal ? "met" : "NOT met"}`);
  console.log(`failed actions: ${failures.length}${failures.length ? `: ${failures.slice(0, 5).join("; ")}` : ""}`);
  console.log(`page errors: ${pageErrors.length}${pageErrors.length ? `: ${pageErrors.slice(0, 5).join("; ")}` : ""}`);
} finally {
  clearTimeout(deadline);
  await context?.close();
  await services?.close();
  await site?.close();
  rmSync(profile, { recursive: true, force: true });
}

/**
 * Only the local site and the fake services are reachable; the bundle's service origin (the port
 * `make run` uses) is answered by this run's instance, with the page's origin allowed and its
 * credentials, as the analytics client sends them.
 */
function reachOnlyTheServices(page, site, services) {
  const builtOrigin = new URL(buildSetting("CATALOG_API_BASE")).origin;
  return page.route("**/*", async (route) => {
    const url = route.request().url();
    if (url.startsWith(site.url)) return route.continue();
    if (!url.startsWith(builtOrigin)) return route.abort();
    const response = await route.fetch({ url: services.url + url.slice(builtOrigin.length) });
    return route.fulfill({
      response,
      headers: {
        ...response.headers(),
        "access-control-allow-origin": site.url,
        "access-control-allow-credentials": "true",
      },
    });
  });
}

/** The listeners on the window and the document, by event type: what screens leave behind. */
async function globalListeners(cdp) {
  const counts = {};
  for (const expression of ["window", "document"]) {
    const { result } = await cdp.send("Runtime.evaluate", { expression });
    const { listeners } = await cdp.send("DOMDebugger.getEventListeners", { objectId: result.objectId });
    for (const { type } of listeners) counts[`${expression}.${type}`] = (counts[`${expression}.${type}`] ?? 0) + 1;
  }
  return counts;
}

/** The entries of the page's request cache: the largest Map whose keys are request-cache keys. */
async function requestCacheEntries(cdp) {
  const { result: prototype } = await cdp.send("Runtime.evaluate", { expression: "Map.prototype" });
  const { objects } = await cdp.send("Runtime.queryObjects", { prototypeObjectId: prototype.objectId });
  const { result } = await cdp.send("Runtime.callFunctionOn", {
    objectId: objects.objectId,
    functionDeclaration: `function () {
      let most = 0;
      for (const map of this) {
        let keys = 0;
        for (const key of map.keys()) if (typeof key === "string" && (key.startsWith("@") || key.startsWith("$inf$"))) keys++;
        most = Math.max(most, keys);
      }
      return most;
    }`,
    returnByValue: true,
  });
  await cdp.send("Runtime.releaseObjectGroup", { objectGroup: "" }).catch(() => undefined);
  return result.value;
}

/** Prints the functions that took the most time (self) in one route change: where it goes. */
async function profileRoute({ page, cdp }, path) {
  await page.evaluate((to) => window.soakProbe.navigate(to), "/free");
  await cdp.send("Profiler.enable");
  await cdp.send("Profiler.setSamplingInterval", { interval: 100 });
  await cdp.send("Profiler.start");
  const ms = await page.evaluate((to) => window.soakProbe.navigate(to), path);
  const { profile } = await cdp.send("Profiler.stop");
  const self = new Map();
  const byId = new Map(profile.nodes.map((node) => [node.id, node]));
  const counts = new Map();
  for (const sample of profile.samples) counts.set(sample, (counts.get(sample) ?? 0) + 1);
  const interval = (profile.endTime - profile.startTime) / 1000 / profile.samples.length;
  for (const [id, count] of counts) {
    const { functionName, url, lineNumber, columnNumber } = byId.get(id).callFrame;
    const name = `${functionName || "(anonymous)"} ${url.split("/").pop()}:${lineNumber}:${columnNumber}`;
    self.set(name, (self.get(name) ?? 0) + count * interval);
  }
  console.log(`profile of ${path} (${ms.toFixed(0)} ms):`);
  for (const [name, time] of [...self].sort((a, b) => b[1] - a[1]).slice(0, 25))
    console.log(`  ${time.toFixed(1).padStart(7)} ms  ${name}`);
}

async function heapSnapshot(cdp, file) {
  const chunks = [];
  const collect = ({ chunk }) => chunks.push(chunk);
  cdp.on("HeapProfiler.addHeapSnapshotChunk", collect);
  await cdp.send("HeapProfiler.takeHeapSnapshot", { reportProgress: false });
  cdp.off("HeapProfiler.addHeapSnapshotChunk", collect);
  writeFileSync(file, chunks.join(""));
}
