// Builds page.tsx with Vite, serves it on the loopback, and measures it in Debian's Chromium
// (playwright-core): 20 downloads started at once from their buttons with progress every 250 ms
// per asset, then a library scan of 20,000 installed assets in batches of 100; then 200 real asset
// tiles with one downloading (tile renders per progress event), and the context menu opened over
// 500 tiles (how long, and how many tiles it re-renders). Prints the longest
// main-thread task of each phase (goal: none over 50 ms) and how often each asset's ring changed.
import { mkdtempSync, rmSync } from "node:fs";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { pathToFileURL } from "node:url";

const here = import.meta.dirname;
const web = resolve(here, "../../web");
const fromWeb = createRequire(join(web, "package.json"));
const load = (name) => import(pathToFileURL(fromWeb.resolve(name)).href);
const { build } = await load("vite");
const react = (await load("@vitejs/plugin-react")).default;
const { chromium } = (await load("playwright-core")).default;
const { serveOut } = await import(pathToFileURL(join(web, "scripts/serve-out.mjs")).href);
const { startFakeServices } = await import(pathToFileURL(resolve(here, "../../tools/fake-services/server.js")).href);

const LIBRARY_SIZE = Number(process.env.ASSETS ?? 20000);
const out = mkdtempSync(join(tmpdir(), "wrenfold-bench-queues-"));
const deadline = setTimeout(() => {
  console.error("install-queues: deadline passed");
  process.exit(1);
}, 240_000);

let browser;
let site;
let services;
try {
  await build({
    configFile: false,
    logLevel: "error",
    root: here,
    plugins: [react()],
    // The page sits outside web/: its own bare imports are taken from web's node_modules.
    resolve: {
      alias: [
        { find: "@", replacement: join(web, "src") },
        // The profiling build of the renderer: the tile renders are counted with <Profiler>.
        { find: /^react-dom\/client$/, replacement: join(web, "node_modules/react-dom/profiling") },
        {
          find: /^(react|react-dom|react-router)(\/.*)?$/,
          replacement: join(web, "node_modules/$1$2"),
        },
      ],
    },
    define: { __WF_SETTINGS__: "{}" },
    build: { outDir: out, emptyOutDir: true },
  });
  site = await serveOut(out);
  services = await startFakeServices({ quiet: true, allowOrigins: [site.url] });
  const assets = services.data.assets.filter((asset) => asset.status !== "UNPUBLISHED").slice(0, 20);

  browser = await chromium.launch({
    executablePath: process.env.CHROMIUM ?? "/usr/bin/chromium",
    headless: true,
    args: ["--no-sandbox", "--disable-gpu", "--disable-background-networking", "--no-first-run"],
  });
  const page = await browser.newPage();
  page.on("pageerror", (error) => console.error("page error:", error.message));
  await page.addInitScript(() => {
    window.longTasks = [];
    new PerformanceObserver((list) => {
      for (const entry of list.getEntries()) window.longTasks.push(entry.duration);
    }).observe({ type: "longtask", buffered: true });
    // Every change of a progress ring, by asset tile.
    window.ringChanges = new Map();
    new MutationObserver((records) => {
      for (const record of records) {
        const tile = record.target.closest?.("[data-asset-tile]");
        if (!tile || record.attributeName !== "aria-valuenow") continue;
        const key = tile.textContent;
        if (!window.ringChanges.has(key)) window.ringChanges.set(key, []);
        window.ringChanges.get(key).push(performance.now());
      }
    }).observe(document, {
      subtree: true,
      attributes: true,
      attributeFilter: ["aria-valuenow"],
    });
  });
  await page.addInitScript((list) => {
    window.benchAssets = list;
  }, assets);
  await page.goto(`${site.url}/index.html?${new URLSearchParams({ services: services.url })}`);
  await page.waitForFunction(
    () => window.bench?.ready && document.querySelectorAll('[aria-label="Download"]').length === 20,
  );

  // Phase 1: twenty downloads at once.
  const started = Date.now();
  // All twenty in one go, each click its own task as a user's clicks are.
  await page.evaluate(async () => {
    window.longTasks.length = 0;
    for (const button of [...document.querySelectorAll('[aria-label="Download"]')]) {
      button.click();
      await new Promise((resolve) => setTimeout(resolve, 0));
    }
  });
  await page.waitForFunction(() => window.bench.queues().downloads === 20, null, { timeout: 30_000 });
  const clickTasks = await page.evaluate(() => window.longTasks.splice(0));
  await page.waitForFunction(() => window.bench.queues().exportQueue === 20, null, { timeout: 60_000 });
  const downloads = await page.evaluate(() => {
    const gaps = [];
    for (const times of window.ringChanges.values())
      for (let i = 1; i < times.length; i++) gaps.push(times[i] - times[i - 1]);
    gaps.sort((a, b) => a - b);
    return {
      longest: Math.max(0, ...window.longTasks),
      over50: window.longTasks.filter((d) => d > 50).length,
      updates: gaps.length + window.ringChanges.size,
      medianGap: gaps[Math.floor(gaps.length / 2)] ?? 0,
      minGap: gaps[0] ?? 0,
    };
  });
  console.log(`20 clicks: longest main-thread task ${Math.max(0, ...clickTasks).toFixed(1)} ms`);
  console.log(
    `20 downloads: ${Date.now() - started} ms to all installed; longest main-thread task from progress events ${downloads.longest.toFixed(1)} ms ` +
      `(${downloads.over50} over 50 ms); ${downloads.updates} ring updates, ` +
      `gap per asset median ${downloads.medianGap.toFixed(0)} ms, shortest ${downloads.minGap.toFixed(0)} ms (core sends every 250 ms)`,
  );

  // Phase 2: the library scan.
  const scanStart = await page.evaluate((count) => {
    window.longTasks.length = 0;
    const at = performance.now();
    window.bench.scanLibrary(count, 100);
    return at;
  }, LIBRARY_SIZE);
  await page.waitForFunction((count) => window.bench.queues().exportQueue === count, LIBRARY_SIZE, {
    timeout: 120_000,
  });
  const scan = await page.evaluate(
    (at) => ({
      elapsed: performance.now() - at,
      longest: Math.max(0, ...window.longTasks),
      over50: window.longTasks.filter((d) => d > 50).length,
    }),
    scanStart,
  );
  console.log(
    `library of ${LIBRARY_SIZE} installed assets: ${scan.elapsed.toFixed(0)} ms into the export queue in ` +
      `${Math.ceil(LIBRARY_SIZE / 100)} batches; longest main-thread task ${scan.longest.toFixed(1)} ms (${scan.over50} over 50 ms)`,
  );
  const ok = downloads.over50 === 0 && scan.over50 === 0;
  console.log(ok ? "goal met: no main-thread task over 50 ms" : "goal missed: main-thread tasks over 50 ms");

  // Phase 3: 200 real asset tiles on screen, one of them downloading; renders per progress event.
  const tileWall = async (count) => {
    await page.evaluate((n) => window.bench.showTiles(n), count);
    await page.waitForFunction((n) => document.querySelectorAll('[data-testid="asset-tile"]').length === n, count);
    // Let the tiles' own start-up (OS name, favourites) settle before counting.
    await page.evaluate(() => new Promise((resolve) => setTimeout(resolve, 500)));
  };
  await tileWall(200);
  const EVENTS = 20;
  const perEvent = await page.evaluate(async (events) => {
    const asset = { assetCode: "T7", productCode: "P", type: "MODEL" };
    window.bench.startDownload("T7-P");
    await new Promise((resolve) => setTimeout(resolve, 50));
    const counts = [];
    for (let step = 1; step <= events; step++) {
      window.bench.tileRenders.clear();
      window.bench.fire("download-progress", { asset, data: step });
      await new Promise((resolve) => setTimeout(resolve, 20));
      counts.push({
        tiles: window.bench.tileRenders.size,
        renders: [...window.bench.tileRenders.values()].reduce((a, b) => a + b, 0),
      });
    }
    return counts;
  }, EVENTS);
  const maxTiles = Math.max(...perEvent.map((c) => c.tiles));
  const meanRenders = perEvent.reduce((sum, c) => sum + c.renders, 0) / perEvent.length;
  console.log(
    `200 tiles, one downloading: ${meanRenders.toFixed(1)} tile renders per progress event, at most ${maxTiles} tile(s) per event ` +
      `(goal: only that asset's tile) — ${maxTiles <= 1 ? "goal met" : "goal NOT met"}`,
  );

  // Phase 4: the context menu opened over 500 tiles.
  await tileWall(500);
  const menu = await page.evaluate(async () => {
    window.longTasks.length = 0;
    window.bench.tileRenders.clear();
    const tile = document.querySelector('[aria-label="Tile 250"]');
    const at = performance.now();
    tile.dispatchEvent(new MouseEvent("contextmenu", { bubbles: true, cancelable: true, clientX: 300, clientY: 300 }));
    const handled = performance.now() - at;
    await new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
    return {
      handled,
      opened: !!document.querySelector('[role="menu"]'),
      longest: Math.max(0, ...window.longTasks),
      tileRenders: window.bench.tileRenders.size,
    };
  });
  console.log(
    `context menu over 500 tiles: opened ${menu.opened}; its event handled and rendered in ${menu.handled.toFixed(1)} ms; ` +
      `longest main-thread task over 50 ms: ${menu.longest > 0 ? `${menu.longest.toFixed(1)} ms` : "none"}; ` +
      `${menu.tileRenders} tile(s) re-rendered — ${menu.longest === 0 && menu.tileRenders === 0 ? "goal met" : "goal NOT met"}`,
  );
} finally {
  clearTimeout(deadline);
  await browser?.close();
  await services?.close();
  site?.close?.();
  rmSync(out, { recursive: true, force: true });
}
