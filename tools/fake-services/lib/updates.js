// The update endpoint over https (test certificate in test-data/): the release manifest at
// "/stable/latest.json" and its packages, signed with the test minisign key. Both need the
// update credential as Basic authorization. No release is published until a test sets one, so
// that `make run` never replaces the developer's program.
import { readFileSync } from "node:fs";
import { createServer } from "node:https";
import { dirname, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { base64Text, signatureFile, testSigningKey } from "./minisign.js";
import { singleFileTarGz } from "./tarball.js";

const testData = resolve(dirname(fileURLToPath(import.meta.url)), "../test-data");
const RUNNING_VERSION = "1.5.1";
const TARGETS = ["linux-x86_64", "windows-x86_64"];

/**
 * Starts the https server; resolves with { url, port, requests, publish(release), close }.
 * A release is { version, notes?, program: Buffer (the executable), corrupt?: "package" |
 * "comment", manifest?: raw text served instead }.
 */
export async function startUpdateService({ port = 0, credential = "", log = () => undefined } = {}) {
  const host = "127.0.0.1";
  const key = testSigningKey();
  const requests = [];
  let release = null;
  let packages = new Map();
  let actualPort = port;
  const origin = () => `https://${host}:${actualPort}`;

  const manifest = () => {
    if (!release) return { version: RUNNING_VERSION, notes: "", pub_date: new Date(0).toISOString(), platforms: {} };
    const platforms = {};
    for (const target of TARGETS) {
      const name = `wrenfold-${release.version}-${target}.tar.gz`;
      const signed = packages.get(name);
      platforms[target] = { url: `${origin()}/packages/${name}`, signature: signed.signature };
    }
    return { version: release.version, notes: release.notes ?? "", pub_date: release.pubDate, platforms };
  };

  function publish(next) {
    packages = new Map();
    release = next ? { ...next, pubDate: new Date().toISOString() } : null;
    if (!release) return;
    for (const target of TARGETS) {
      const name = `wrenfold-${release.version}-${target}.tar.gz`;
      const bytes = singleFileTarGz("wrenfold", release.program);
      const comment = `timestamp:${Math.floor(Date.now() / 1000)}\tfile:${name}`;
      let signature = signatureFile(bytes, key, { trustedComment: comment });
      if (release.corrupt === "comment") signature = signature.replace("\ntrusted comment: ", "\ntrusted comment: !");
      const served = Buffer.from(bytes);
      if (release.corrupt === "package") served[served.length - 5] ^= 0xff;
      packages.set(name, { bytes: served, signature: base64Text(signature) });
    }
  }

  const send = (response, status, body, type = "application/json") => {
    const bytes = Buffer.isBuffer(body) ? body : Buffer.from(typeof body === "string" ? body : JSON.stringify(body));
    response.writeHead(status, { "Content-Type": type, "Content-Length": bytes.length }).end(bytes);
  };

  const server = createServer(
    {
      cert: readFileSync(resolve(testData, "update-server.pem")),
      key: readFileSync(resolve(testData, "update-server.key")),
    },
    (request, response) => {
      const url = new URL(request.url ?? "/", origin());
      const authorized = request.headers.authorization === `Basic ${credential}`;
      // Only whether a credential came is kept; the credential itself never.
      requests.push({
        method: request.method,
        path: url.pathname,
        authorized,
        withCredential: !!request.headers.authorization,
      });
      log(`${request.method} ${origin()}${url.pathname}`);
      if (!authorized) return send(response, 401, { error: "Unauthorized", status: 401 });
      if (url.pathname === "/stable/latest.json") {
        if (release?.manifest !== undefined) return send(response, 200, release.manifest);
        return send(response, 200, manifest());
      }
      const match = /^\/packages\/([A-Za-z0-9._-]+)$/.exec(url.pathname);
      if (match && packages.has(match[1])) return send(response, 200, packages.get(match[1]).bytes, "application/gzip");
      return send(response, 404, { error: "Not Found", status: 404 });
    },
  );
  server.keepAliveTimeout = 0; // as the site's server: no idle close racing a client's next request
  await new Promise((resolveListen, reject) => {
    server.once("error", reject);
    server.listen(port, host, resolveListen);
  });
  actualPort = server.address().port;

  return {
    url: origin(),
    port: actualPort,
    requests,
    publish,
    close: () =>
      new Promise((resolveClose) => {
        server.closeAllConnections?.();
        server.close(() => resolveClose());
      }),
  };
}
