// Browser smoke test: serves the built out/ on the loopback, opens it in Debian's Chromium through
// playwright-core and checks that without a bridge the page refuses to start, then, on a scripted
// stand-in bridge, the signed-out screen. The catalogue requests of the page are answered by an
// in-process fake-services instance.
import { mkdirSync } from "node:fs";
import { resolve } from "node:path";
import { chromium } from "playwright-core";
import { startFakeServices } from "../../tools/fake-services/server.js";
import { serveOut } from "./serve-out.mjs";
import { installStandInBridge, START_ANSWERS } from "./stand-in-bridge.mjs";

const webDir = resolve(import.meta.dirname, "..");
const artifacts = resolve(webDir, "../tests/artifacts");
const BUILT_SERVICE_ORIGIN = "http://127.0.0.1:8765";
const DEADLINE_MS = 90_000;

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
  console.error("smoke: deadline passed");
  process.exit(1);
}, DEADLINE_MS);

try {
  // The built program never runs on fake data: without the shell's bridge it shows the error.
  const bare = await browser.newPage();
  const bareRequests = [];
  bare.on("request", (request) => bareRequests.push(request.url()));
  await bare.route("**/*", (route) => (route.request().url().startsWith(site.url) ? route.continue() : route.abort()));
  await bare.goto(`${site.url}/`);
  const refusal = bare.getByRole("alert");
  await refusal.waitFor({ timeout: 20_000 });
  const refusalText = await refusal.innerText();
  check(
    refusalText.includes("Wrenfold cannot start this page.") && refusalText.includes("window.__WRENFOLD__"),
    `without the bridge the page shows the error (${refusalText.replace(/\s+/g, " ")})`,
  );
  check((await bare.getByRole("button", { name: "Sign In" }).count()) === 0, "without the bridge no screen starts");
  check(!bareRequests.some((url) => !url.startsWith(site.url)), "without the bridge no service is asked");
  await bare.close();

  const page = await browser.newPage({ viewport: { width: 1280, height: 800 } });
  await page.addInitScript(installStandInBridge, { answers: START_ANSWERS });
  const pageErrors = [];
  page.on("pageerror", (error) => pageErrors.push(error.message));
  // Only the local site and the fake services are reachable; the bundle's service base points at
  // the port `make run` uses, so those requests are answered by this run's own instance.
  await page.route("**/*", async (route) => {
    const url = route.request().url();
    if (url.startsWith(site.url)) return route.continue();
    if (url.startsWith(BUILT_SERVICE_ORIGIN)) {
      const response = await route.fetch({ url: services.url + url.slice(BUILT_SERVICE_ORIGIN.length) });
      return route.fulfill({ response, headers: { ...response.headers(), "access-control-allow-origin": "*" } });
    }
    return route.abort();
  });

  const categoriesAnswered = page.waitForResponse((r) => r.url().includes("/asset-management-api/v1/categories"), {
    timeout: 20_000,
  });
  await page.goto(`${site.url}/collections/single?collectionId=col-kitchen`);
  await page.getByRole("button", { name: "Sign In" }).waitFor({ timeout: 20_000 });
  check(
    await page.getByRole("button", { name: "Create Free Account" }).isEnabled(),
    "signed-out screen offers Create Free Account",
  );
  check((await page.locator("html").getAttribute("lang")) === "en", 'document language is "en"');
  const font = await page.evaluate(() => getComputedStyle(document.body).fontFamily);
  check(font.includes("Inter Variable"), `body font is Inter (${font})`);
  const background = await page.evaluate(() => getComputedStyle(document.documentElement).backgroundColor);
  check(background === "rgb(30, 30, 31)", `page background is gray 950 (${background})`);
  await page.waitForFunction(() => document.fonts.status === "loaded");
  check((await categoriesAnswered).status() === 200, "the categories request was answered");
  const catalogueRead = services.requests.some(
    (r) => r.path === "/api/asset-management-api/v1/categories" && r.authScheme === "Basic",
  );
  check(catalogueRead, "the page read the demo catalogue's categories from the fake services");

  mkdirSync(artifacts, { recursive: true });
  const shot = resolve(artifacts, "web-smoke-signed-out.png");
  await page.screenshot({ path: shot });
  console.log(`screenshot: ${shot}`);

  // Sign In hands over to the system browser: the buttons wait until the toast is closed.
  await page.getByRole("button", { name: "Sign In" }).click();
  await page.getByText("Signing in via your web browser.").waitFor({ timeout: 10_000 });
  check(await page.getByRole("button", { name: "Sign In" }).isDisabled(), "Sign In waits for the browser");
  await page.getByRole("button", { name: "Close" }).click();
  check(await page.getByRole("button", { name: "Sign In" }).isEnabled(), "Sign In is usable again");
  await page.goto(`${site.url}/index.html?loginComplete=1`);
  await page.getByRole("button", { name: "Sign In" }).waitFor({ timeout: 20_000 });
  const landed = await page.evaluate(() => window.location.pathname + window.location.search);
  check(landed === "/?loginComplete=1", `the start page file opens the "/" route (${landed})`);

  check(pageErrors.length === 0, `no uncaught page errors ${pageErrors.join("; ")}`);
} catch (error) {
  check(false, `smoke run: ${error instanceof Error ? error.message : String(error)}`);
} finally {
  clearTimeout(deadline);
  await browser.close();
  await services.close();
  await site.close();
}

console.log(`${failures.length ? 0 : 1} passed, ${failures.length ? 1 : 0} failed`);
process.exit(failures.length ? 1 : 0);
