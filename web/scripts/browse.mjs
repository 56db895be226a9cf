// Browser test of the built front end's catalogue screens: out/ served on the loopback, opened in
// Debian's Chromium through playwright-core, the catalogue from an in-process fake-services
// instance. A scripted stand-in of the native bridge answers the core's commands: it restores a
// test session, and it reports the demo snapshot, encrypted as the core stores it. Flow: type a
// word → suggestions → submit → results grid → open the details panel. Screenshots go to
// tests/artifacts/.
import { createCipheriv, randomBytes } from "node:crypto";
import { existsSync, mkdirSync, readFileSync } from "node:fs";
import { resolve } from "node:path";
import { artifacts, reachOnlyTheRun, runInBrowser, webDir } from "./browser-run.mjs";
import { installStandInBridge, START_ANSWERS } from "./stand-in-bridge.mjs";

function dataKey() {
  const own = resolve(webDir, "../config/build-settings.env");
  const file = existsSync(own) ? own : resolve(webDir, "../config/build-settings.example.env");
  const line = readFileSync(file, "utf8")
    .split("\n")
    .find((l) => l.startsWith("DATA_KEY="));
  return Buffer.from(line.slice("DATA_KEY=".length).trim(), "hex");
}

/** The snapshot file as the core writes it: Base64 of nonce ‖ AES-256-GCM ciphertext ‖ tag. */
function encryptedSnapshot(json) {
  const nonce = randomBytes(12);
  const cipher = createCipheriv("aes-256-gcm", dataKey(), nonce);
  const sealed = Buffer.concat([cipher.update(json, "utf8"), cipher.final(), cipher.getAuthTag()]);
  return Buffer.concat([nonce, sealed]).toString("base64");
}

await runInBrowser("browse", 120_000, async ({ site, services, browser, check }) => {
  const demoSnapshot = (await (await fetch(`${services.url}/files/snapshot.json`)).text()).toString();
  const now = Date.now();
  const session = JSON.stringify({
    // A token the fake identity provider counts as issued, where it checks them.
    accessTokenResponse: { access_token: services.issueAccessToken?.() ?? "browser-test-token", expires_in: 3600 },
    idToken: { sub: "browser-tester", exp: Math.floor(now / 1000) + 3600 },
    state: "MyState",
    authenticated: now,
  });
  const page = await browser.newPage({ viewport: { width: 1440, height: 900 } });
  const pageErrors = [];
  page.on("pageerror", (error) => pageErrors.push(error.message));
  if (process.env.BROWSE_DEBUG) page.on("console", (m) => console.log("page:", m.text()));
  const indexReady = page
    .waitForEvent("console", { predicate: (m) => m.text() === "Tag index initialized", timeout: 30_000 })
    .then(
      () => true,
      () => false,
    );
  // The stand-in restores the stored test session and reports the snapshot as the core would.
  await page.addInitScript(installStandInBridge, {
    storage: { zqvsession: "stored-test-session" },
    answers: {
      ...START_ANSWERS,
      decrypt: session,
      encrypt: "stored-test-session",
      download_asset_snapshot: null,
      "plugin:fs|read_text_file": encryptedSnapshot(demoSnapshot),
    },
    events: {
      download_asset_snapshot: ["snapshot_ready", "/home/tester/.local/share/com.quorvane.wrenfold/snapshot.dat"],
    },
  });
  await reachOnlyTheRun(page, site, services);
  mkdirSync(artifacts, { recursive: true });

  await page.goto(`${site.url}/`);
  await page.getByRole("heading", { name: "Featured Collections" }).waitFor({ timeout: 30_000 });
  check((await page.getByTestId("asset-tile").count()) > 0, 'the "New" page shows asset rows');
  await page.screenshot({ path: resolve(artifacts, "browse-new.png") });

  // The collapsed sidebar's rail: a button the pointer rests on shows its name by growing
  // rightwards from its icon, never past the window's left edge.
  await page.getByRole("button", { name: "Collapse sidebar" }).click();
  const railButton = page.getByRole("complementary", { name: "Rail" }).getByRole("button", { name: "Collections" });
  const resting = await railButton.boundingBox();
  await railButton.hover();
  await railButton.getByText("Collections").waitFor({ timeout: 5_000 });
  const grown = await railButton.boundingBox();
  check(
    resting.x === 9 && grown.x === resting.x && grown.width > resting.width,
    `a rail button grows rightwards: left edge ${resting.x} → ${grown.x} px, width ${resting.width} → ${grown.width} px`,
  );
  await page.screenshot({ path: resolve(artifacts, "browse-rail.png") });
  await page.mouse.move(720, 450);
  await page.getByRole("button", { name: "Expand sidebar" }).click();

  check(await indexReady, "the snapshot was decrypted and its tag index built");
  const search = page.getByRole("textbox");
  await search.click();
  await search.pressSequentially("wood");
  const suggestion = page.getByRole("option", { name: "Wood" });
  await suggestion.waitFor({ timeout: 10_000 });
  check(true, "typing wood suggests Wood");
  await page.screenshot({ path: resolve(artifacts, "browse-suggestions.png") });
  await search.press("Enter");
  await page.getByRole("heading", { name: "Search results for: wood" }).waitFor({ timeout: 20_000 });
  const where = await page.evaluate(() => location.pathname + location.search);
  check(where === "/assets?searchTerm=wood", `the search moved to ${where}`);
  const tiles = page.getByTestId("asset-tile");
  check((await tiles.count()) === 4, `the results grid holds ${await tiles.count()} assets`);

  await tiles.first().dblclick();
  const panel = page.getByRole("dialog");
  await panel.waitFor({ timeout: 10_000 });
  check(await panel.getByText("Related Collections:").isVisible(), "the details panel shows its rows");
  await page.screenshot({ path: resolve(artifacts, "browse-details.png") });
  await page.keyboard.press("Escape");
  await panel.waitFor({ state: "detached", timeout: 10_000 });
  check(true, "Escape closes the details panel");

  await page.goto(`${site.url}/collections/single?collectionId=col-kitchen`);
  await page.getByRole("heading", { name: "Modern Kitchen" }).waitFor({ timeout: 20_000 });
  await page.screenshot({ path: resolve(artifacts, "browse-collection.png") });
  check(true, "a collection page shows its header");

  check(pageErrors.length === 0, `no uncaught page errors ${pageErrors.join("; ")}`);
});
