// One browser run of the built front end: out/ served on the loopback, an in-process fake-services
// instance for the page's catalogue requests, Debian's Chromium through playwright-core, a deadline,
// "ok"/"FAILED" lines per check and one summary line; the process ends with the run's status.
import { resolve } from "node:path";
import { chromium } from "playwright-core";
import { startFakeServices } from "../../tools/fake-services/server.js";
import { serveOut } from "./serve-out.mjs";

export const webDir = resolve(import.meta.dirname, "..");
export const artifacts = resolve(webDir, "../tests/artifacts");
/** The service origin the example build settings compile into the bundle. */
const BUILT_SERVICE_ORIGIN = "http://127.0.0.1:8765";

/**
 * Only the local site and the fake services are reachable from `page`; the bundle's service base
 * points at the port `make run` uses, so those requests are answered by this run's own instance.
 */
export function reachOnlyTheRun(page, site, services) {
  return page.route("**/*", async (route) => {
    const url = route.request().url();
    if (url.startsWith(site.url)) return route.continue();
    if (url.startsWith(BUILT_SERVICE_ORIGIN)) {
      const response = await route.fetch({ url: services.url + url.slice(BUILT_SERVICE_ORIGIN.length) });
      return route.fulfill({ response, headers: { ...response.headers(), "access-control-allow-origin": "*" } });
    }
    return route.abort();
  });
}

/** Runs `body({ site, services, browser, check })` and exits: 0 when every check held. */
export async function runInBrowser(name, deadlineMs, body) {
  const failures = [];
  const check = (ok, text) => {
    console.log(`${ok ? "ok" : "FAILED"} - ${text}`);
    if (!ok) failures.push(text);
  };
  const site = await serveOut(resolve(webDir, "out"));
  const services = await startFakeServices({ quiet: true });
  const browser = await chromium.launch({
    executablePath: process.env.CHROMIUM ?? "/usr/bin/chromium",
    headless: true,
    timeout: 30_000,
    args: [
      "--no-sandbox",
      "--disable-gpu",
      "--disable-background-networking",
      "--disable-component-update",
      "--disable-sync",
      "--no-first-run",
    ],
  });
  const deadline = setTimeout(() => {
    console.error(`${name}: deadline passed`);
    process.exit(1);
  }, deadlineMs);

  try {
    await body({ site, services, browser, check });
  } catch (error) {
    check(false, `${name} run: ${error instanceof Error ? error.message : String(error)}`);
  } finally {
    clearTimeout(deadline);
    await browser.close();
    await services.close();
    await site.close();
  }
  console.log(`${failures.length ? 0 : 1} passed, ${failures.length ? 1 : 0} failed`);
  process.exit(failures.length ? 1 : 0);
}
