// bench/suggest: the tag index and suggestions in headless chromium over a generated snapshot.
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { createRequire } from "node:module";
import { createServer } from "node:http";
import { readFileSync } from "node:fs";
import { BIG_SNAPSHOT_TAGS, makeBigSnapshot } from "../../tools/fake-services/lib/bigSnapshot.js";

const here = import.meta.dirname;
const web = resolve(here, "../../web");
const require = createRequire(join(web, "package.json"));
const { build } = await import(require.resolve("vite"));
const { chromium } = require("playwright-core");

const count = Number(process.env.ASSETS ?? 20000);
const out = mkdtempSync(join(tmpdir(), "wrenfold-bench-suggest-"));
try {
  await build({
    configFile: false,
    logLevel: "warn",
    root: here,
    resolve: { alias: { "@": join(web, "src") } },
    build: {
      outDir: out,
      emptyOutDir: true,
      lib: {
        entry: join(here, "page.ts"),
        formats: ["es"],
        fileName: () => "page.js",
      },
    },
  });
  writeFileSync(join(out, "index.html"), '<!doctype html><script type="module" src="/page.js"></script>');
  const server = createServer((request, response) => {
    const file = request.url === "/page.js" ? "page.js" : "index.html";
    response.writeHead(200, {
      "Content-Type": file.endsWith(".js") ? "text/javascript" : "text/html",
    });
    response.end(readFileSync(join(out, file)));
  });
  await new Promise((done) => server.listen(0, "127.0.0.1", done));
  const browser = await chromium.launch({
    executablePath: process.env.CHROMIUM ?? "/usr/bin/chromium",
    headless: true,
    args: ["--no-sandbox", "--disable-gpu"],
  });
  try {
    const page = await browser.newPage();
    await page.goto(`http://127.0.0.1:${server.address().port}/`);
    await page.waitForFunction(() => "runBench" in window);
    // Queries made of the snapshot's own tags, typed in full; a typo in the last word of some.
    const pick = (i) => BIG_SNAPSHOT_TAGS[(i * 7919) % BIG_SNAPSHOT_TAGS.length];
    const queries = {
      "one word": [0, 1, 2, 3, 4, 5].map((i) => pick(i)),
      "two words": [0, 1, 2, 3].map((i) => `${pick(i)} ${pick(i + 11)}`),
      "three words": [0, 1, 2].map((i) => `${pick(i)} ${pick(i + 11)} ${pick(i + 23).slice(0, -1)}x`),
    };
    const result = await page.evaluate(([assets, q]) => window.runBench(assets, q), [makeBigSnapshot(count), queries]);
    const ms = (value) => `${value.toFixed(1)} ms`;
    console.log(`snapshot: ${result.assets} assets, ${result.tags} distinct tags`);
    console.log(
      `index build: ${ms(result.buildMs)} (goal ≤ 1000 ms); longest slice ${ms(result.longestSlice)} (goal ≤ 50 ms)`,
    );
    for (const [kind, figures] of Object.entries(result.kinds))
      console.log(
        `${kind}: median ${ms(figures.median)} per keystroke (goal ≤ 16 ms), worst ${ms(figures.max)}, ` +
          `plain includes loop ${ms(figures.baseline)}, over ${figures.keystrokes} keystrokes`,
      );
  } finally {
    await browser.close();
    server.close();
  }
} finally {
  rmSync(out, { recursive: true, force: true });
}
