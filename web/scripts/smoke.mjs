// Browser smoke test: serves the built out/ on the loopback, opens it in Debian's Chromium through
// playwright-core and checks that without a bridge the page refuses to start, then, on a scripted
// stand-in bridge, the signed-out screen. The catalogue requests of the page are answered by an
// in-process fake-services instance.
import { mkdirSync } from "node:fs";
import { resolve } from "node:path";
import { artifacts, reachOnlyTheRun, runInBrowser } from "./browser-run.mjs";
import { installStandInBridge, START_ANSWERS } from "./stand-in-bridge.mjs";

await runInBrowser("smoke", 90_000, async ({ site, services, browser, check }) => {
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
  await reachOnlyTheRun(page, site, services);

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
});
