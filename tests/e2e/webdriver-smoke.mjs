// Drives build/wrenfold through WebKitWebDriver (plain HTTP WebDriver calls, loopback only): a
// session starts the program with --automation, runs a script that calls the page bridge, takes
// a screenshot, and ends the session, which closes the window.
//   node webdriver-smoke.mjs <path to wrenfold> <screenshot.png>
import { spawn } from "node:child_process";
import { writeFileSync } from "node:fs";
import { createServer } from "node:net";

const [app, screenshotPath] = process.argv.slice(2);
const results = [];
const check = (name, ok, detail = "") => {
  results.push(ok);
  console.log(`${ok ? "ok" : "FAILED"}: ${name}${ok ? "" : ` (${detail})`}`);
};

function freePort() {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.on("error", reject);
    server.listen(0, "127.0.0.1", () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

async function call(base, method, path, body) {
  const response = await fetch(`${base}${path}`, {
    method,
    headers: body ? { "content-type": "application/json" } : undefined,
    body: body ? JSON.stringify(body) : undefined,
    signal: AbortSignal.timeout(60_000),
  });
  const answer = await response.json();
  if (!response.ok) throw new Error(`${method} ${path}: ${JSON.stringify(answer.value)}`);
  return answer.value;
}

// The driver is ready once it answers /status; each try is bounded, and so is the whole wait (30 s).
async function waitForDriver(base, driver) {
  for (let attempt = 0; attempt < 600; attempt++) {
    if (driver.exitCode !== null) throw new Error("WebKitWebDriver ended");
    try {
      const status = await call(base, "GET", "/status");
      if (status.ready) return;
    } catch {
      // not listening yet
    }
    // No readiness line to wait for: ask again shortly.
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  throw new Error("WebKitWebDriver did not start");
}

const port = await freePort();
const base = `http://127.0.0.1:${port}`;
const driver = spawn("WebKitWebDriver", [`--port=${port}`, "--host=local"], { stdio: "inherit" });
try {
  await waitForDriver(base, driver);
  const session = await call(base, "POST", "/session", {
    capabilities: {
      alwaysMatch: {
        browserName: "wrenfold",
        "webkitgtk:browserOptions": { binary: app, args: ["--automation"] },
      },
    },
  });
  const id = session.sessionId;
  check("session started", typeof id === "string");

  const url = await call(base, "GET", `/session/${id}/url`);
  check("app origin", url.startsWith("wrenfold://localhost/"), url);

  const version = await call(base, "POST", `/session/${id}/execute/async`, {
    script:
      "const done = arguments[arguments.length - 1];" +
      "window.__WRENFOLD__.invoke('get_version').then(done, (e) => done('error: ' + e));",
    args: [],
  });
  check("get_version through the bridge", version === "1.5.1", version);

  const png = Buffer.from(await call(base, "GET", `/session/${id}/screenshot`), "base64");
  check("screenshot is a PNG", png.subarray(1, 4).toString() === "PNG", `${png.length} bytes`);
  writeFileSync(screenshotPath, png);

  await call(base, "DELETE", `/session/${id}`);
  check("session ended", true);
} catch (error) {
  check("webdriver session", false, error.message);
} finally {
  driver.kill();
}
const failed = results.filter((ok) => !ok).length;
console.log(`webdriver smoke: ${results.length - failed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
