// WebKitWebDriver on a free loopback port, spoken to with plain HTTP WebDriver calls; shared by
// the WebDriver smoke test and the real-window bench.
import { spawn } from "node:child_process";
import { createServer } from "node:net";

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

/**
 * Starts WebKitWebDriver (with `env` and `stdio` for the child) and waits until it is ready.
 * Answers `driver` (the child; the caller kills it) and `call(method, path, body)`, which answers
 * a command's value and fails with the driver's error past `callTimeoutMs`.
 */
export async function startWebDriver({ env = process.env, stdio = "inherit", callTimeoutMs = 60_000 } = {}) {
  const port = await freePort();
  const base = `http://127.0.0.1:${port}`;
  const call = async (method, path, body) => {
    const response = await fetch(`${base}${path}`, {
      method,
      headers: body ? { "content-type": "application/json" } : undefined,
      body: body ? JSON.stringify(body) : undefined,
      signal: AbortSignal.timeout(callTimeoutMs),
    });
    const answer = await response.json();
    // The session's id says nothing in a failure line.
    if (!response.ok)
      throw new Error(`${method} ${path.replace(/^\/session\/[^/]+\/?/, "")}: ${JSON.stringify(answer.value)}`);
    return answer.value;
  };
  const driver = spawn("WebKitWebDriver", [`--port=${port}`, "--host=local"], { env, stdio });
  // The driver is ready once it answers /status; each try is bounded, and so is the whole wait (30 s).
  for (let attempt = 0; attempt < 600; attempt++) {
    if (driver.exitCode !== null) throw new Error("WebKitWebDriver ended");
    try {
      if ((await call("GET", "/status")).ready) return { driver, call };
    } catch {
      // not listening yet
    }
    // No readiness line to wait for: ask again shortly.
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  driver.kill();
  throw new Error("WebKitWebDriver did not start");
}

/** A session that starts the program `app` in its automation mode; answers the session's id. */
export async function startAppSession(call, app) {
  const session = await call("POST", "/session", {
    capabilities: {
      alwaysMatch: {
        browserName: "wrenfold",
        "webkitgtk:browserOptions": { binary: app, args: ["--automation"] },
      },
    },
  });
  return session.sessionId;
}
