// Drives build/wrenfold through WebKitWebDriver (plain HTTP WebDriver calls, loopback only): a
// session starts the program with --automation, runs a script that calls the page bridge, takes
// a screenshot, and ends the session, which closes the window.
//   node webdriver-smoke.mjs <path to wrenfold> <screenshot.png>
import { writeFileSync } from "node:fs";
import { startAppSession, startWebDriver } from "./webdriver.mjs";

const [app, screenshotPath] = process.argv.slice(2);
const results = [];
const check = (name, ok, detail = "") => {
  results.push(ok);
  console.log(`${ok ? "ok" : "FAILED"}: ${name}${ok ? "" : ` (${detail})`}`);
};

let driver;
try {
  let call;
  ({ driver, call } = await startWebDriver());
  const id = await startAppSession(call, app);
  check("session started", typeof id === "string");

  const url = await call("GET", `/session/${id}/url`);
  check("app origin", url.startsWith("wrenfold://localhost/"), url);

  const version = await call("POST", `/session/${id}/execute/async`, {
    script:
      "const done = arguments[arguments.length - 1];" +
      "window.__WRENFOLD__.invoke('get_version').then(done, (e) => done('error: ' + e));",
    args: [],
  });
  check("get_version through the bridge", version === "1.5.1", version);

  const png = Buffer.from(await call("GET", `/session/${id}/screenshot`), "base64");
  check("screenshot is a PNG", png.subarray(1, 4).toString() === "PNG", `${png.length} bytes`);
  writeFileSync(screenshotPath, png);

  await call("DELETE", `/session/${id}`);
  check("session ended", true);
} catch (error) {
  check("webdriver session", false, error.message);
} finally {
  driver?.kill();
}
const failed = results.filter((ok) => !ok).length;
console.log(`webdriver smoke: ${results.length - failed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
