#!/usr/bin/env node
// Local stand-ins for the maker's catalogue and customer services, for `make run` and tests.
// Loopback only. `node server.js --port 8765` (0 = any free port; the address is printed).
import { createServer } from "node:http";
import { pathToFileURL } from "node:url";
import { makeBigSnapshot } from "./lib/bigSnapshot.js";
import { createArchiveGate } from "./lib/archiveGate.js";
import { archiveEntries, makeAssets, makeCategories, makeCollections } from "./lib/catalogue.js";
import { catalogueRoutes } from "./lib/catalogueRoutes.js";
import { ANALYTICS_PREFIX, analyticsRecorder } from "./lib/analyticsRecorder.js";
import { customerRoutes } from "./lib/customerRoutes.js";
import { defaultNotices } from "./lib/notices.js";
import { playlistRoutes } from "./lib/playlistRoutes.js";
import { createIdentityProvider, identityPaths, withoutSecrets } from "./lib/identityProvider.js";
import { sendImage } from "./lib/imageRoute.js";
import { coloursFor, makePng } from "./lib/png.js";
import { buildSetting } from "./lib/settings.js";
import { startUpdateService } from "./lib/updates.js";
import { makeZip } from "./lib/zip.js";

const API_PREFIX = "/api";
const DEFAULT_ORIGINS = ["wrenfold://localhost"];

function parseAuth(header) {
  const match = /^(Basic|Bearer) (.*)$/.exec(header ?? "");
  return match ? { scheme: match[1], value: match[2] } : { scheme: "", value: "" };
}

/** Starts the services; resolves with { url, port, requests, addFault, clearFaults, close }. */
export async function startFakeServices(options = {}) {
  const host = "127.0.0.1";
  const basicAuth = options.basicAuth ?? buildSetting("BASIC_AUTH") ?? "";
  const allowOrigins = new Set([...DEFAULT_ORIGINS, ...(options.allowOrigins ?? [])]);
  const log = options.quiet ? () => undefined : (line) => console.log(line);
  const data = {
    categories: makeCategories(),
    assets: makeAssets(options.catalogueAssets),
    collections: makeCollections(),
    customers: new Map(),
  };
  const requests = [];
  let faults = [];
  let port = 0;
  const baseUrl = () => `http://${host}:${port}`;
  let notices;
  let updates;
  const identity = createIdentityProvider({ origin: baseUrl, ...identityPaths(buildSetting) });
  const apiRoutes = [
    ...catalogueRoutes(data, baseUrl),
    ...customerRoutes(data, baseUrl, identity.userOf),
    ...playlistRoutes(data),
  ];
  const analytics = analyticsRecorder();
  const imageCache = new Map();
  let bigSnapshot;
  const archiveCache = new Map();
  const archiveGate = createArchiveGate();

  const imageBytes = (id) => {
    if (!imageCache.has(id)) {
      const [a, b] = coloursFor(id);
      imageCache.set(id, makePng(64, 64, a, b));
    }
    return imageCache.get(id);
  };

  const archiveBytes = (asset) => {
    if (!archiveCache.has(asset.id))
      archiveCache.set(asset.id, makeZip(archiveEntries(asset, imageBytes(`${asset.id}-map`))));
    return archiveCache.get(asset.id);
  };

  function cors(request, response) {
    const origin = request.headers.origin;
    if (origin && allowOrigins.has(origin)) {
      response.setHeader("Access-Control-Allow-Origin", origin);
      response.setHeader("Vary", "Origin");
      response.setHeader("Access-Control-Allow-Methods", "GET, POST, PUT, DELETE, OPTIONS");
      response.setHeader("Access-Control-Allow-Headers", "Authorization, Content-Type");
      response.setHeader("Access-Control-Max-Age", "600");
      // The analytics client sends its requests with credentials.
      response.setHeader("Access-Control-Allow-Credentials", "true");
    }
  }

  function send(response, status, body, contentType = "application/json") {
    if (body === undefined || status === 204) {
      response.writeHead(status).end();
      return;
    }
    const bytes = Buffer.isBuffer(body) ? body : Buffer.from(typeof body === "string" ? body : JSON.stringify(body));
    response
      .writeHead(status, {
        "Content-Type": contentType,
        "Content-Length": bytes.length,
      })
      .end(bytes);
  }

  function apiAnswer(method, path, query, auth, json) {
    const customerPath = path.startsWith("/customers/");
    if (customerPath && !(auth.scheme === "Bearer" && auth.value))
      return { status: 401, body: { error: "Unauthorized", status: 401 } };
    // The customer record is the session check: only tokens of a sign-in here count.
    if (
      method === "GET" &&
      /^\/customers\/v3\/customers\/[^/]+$/.test(path) &&
      !identity.isIssuedAccessToken(auth.value)
    )
      return { status: 401, body: { error: "Unauthorized", status: 401 } };
    if (!customerPath && !(auth.scheme === "Bearer" || (auth.scheme === "Basic" && auth.value === basicAuth))) {
      return { status: 401, body: { error: "Unauthorized", status: 401 } };
    }
    for (const [routeMethod, pattern, handler] of apiRoutes) {
      const match = routeMethod === method ? pattern.exec(path) : null;
      if (match)
        return handler({
          params: match.slice(1).map(decodeURIComponent),
          query,
          auth,
          json,
        });
    }
    return { status: 404, body: { error: "Not Found", status: 404 } };
  }

  async function handle(request, response, body) {
    const url = new URL(request.url, baseUrl());
    const path = url.pathname;
    const method = request.method ?? "GET";

    if (path === "/__admin/requests" && method === "DELETE") {
      requests.length = 0;
      return send(response, 200, []);
    }
    if (path === "/__admin/requests")
      return send(
        response,
        200,
        requests.map(({ headers: _h, ...entry }) => entry),
      );
    if (path === "/__admin/update-release") {
      const release = method === "POST" ? JSON.parse(body.toString("utf8") || "null") : null;
      updates.publish(release && { ...release, program: Buffer.from(release.program ?? "", "base64") });
      return send(response, 200, { published: release?.version ?? null });
    }
    if (path === "/__admin/notices") {
      notices = JSON.parse(body.toString("utf8") || "{}");
      return send(response, 200, notices);
    }
    if (archiveGate.admin(method, path, (body) => send(response, 200, body))) return;
    if (path === "/__admin/analytics") {
      if (method === "DELETE") analytics.records.length = 0;
      return send(response, 200, analytics.records);
    }
    if (path === "/__admin/faults") {
      if (method === "DELETE") faults = [];
      else if (method === "POST") faults.push(JSON.parse(body.toString("utf8") || "{}"));
      return send(response, 200, faults);
    }

    if (path === "/__admin/identity") {
      if (method === "POST") {
        const change = JSON.parse(body.toString("utf8") || "{}");
        if (change.user !== undefined) identity.setUser(change.user);
        if (change.fault !== undefined || change.user === undefined) identity.setFault(change.fault ?? null);
      }
      return send(response, 200, identity.issuedTokens());
    }

    const fault = faults.find((f) => (!f.method || f.method === method) && path.startsWith(f.path ?? "/"));
    if (fault) {
      if (fault.times !== undefined && --fault.times <= 0) faults = faults.filter((f) => f !== fault);
      if (fault.drop) return request.socket.destroy();
      // Accepted and never answered: the client's own time limit is all that ends it (close() does too).
      if (fault.hang) return;
      if (fault.slowMs !== undefined) {
        // A slow body: the usual answer, its head at once and its body only after slowMs.
        const end = response.end.bind(response);
        response.end = (...args) => {
          response.flushHeaders();
          setTimeout(() => end(...args), fault.slowMs);
          return response;
        };
      }
    }
    if (fault && fault.slowMs === undefined) {
      if (fault.raw !== undefined) return send(response, fault.status ?? 200, String(fault.raw), "text/plain");
      return send(
        response,
        fault.status ?? 500,
        fault.body ?? { error: "Injected fault", status: fault.status ?? 500 },
      );
    }

    if (method === "OPTIONS") return send(response, 204);
    if (identity.handle(method, url, body, response)) return;

    if (path.startsWith(ANALYTICS_PREFIX)) {
      const answer = analytics.answer(method, path, url.searchParams, body.toString("utf8"));
      return send(response, answer.status, answer.body);
    }

    if (path.startsWith(`${API_PREFIX}/`)) {
      let json;
      if (body.length) {
        try {
          json = JSON.parse(body.toString("utf8"));
        } catch {
          return send(response, 400, {
            error: "Body is not JSON",
            status: 400,
          });
        }
      }
      const answer = apiAnswer(
        method,
        path.slice(API_PREFIX.length),
        url.searchParams,
        parseAuth(request.headers.authorization),
        json,
      );
      return send(response, answer.status ?? 200, answer.body);
    }

    const imageMatch = /^\/images\/([A-Za-z0-9._-]+)$/.exec(path);
    if (imageMatch && method === "GET")
      return sendImage(request, response, imageBytes(imageMatch[1].replace(/\.png$/, "")));

    const archiveMatch = /^\/archives\/([A-Za-z0-9-]+)\.zip$/.exec(path);
    if (archiveMatch && method === "GET") {
      const asset = data.assets.find((a) => a.assetCode === archiveMatch[1]);
      if (!asset || !url.searchParams.get("signature")) return send(response, 403, { error: "Forbidden", status: 403 });
      if (archiveGate.serve(response, archiveBytes(asset), { "Content-Type": "application/zip" })) return;
      return send(response, 200, archiveBytes(asset), "application/zip");
    }

    if (path === "/notifications" && method === "GET") return send(response, 200, notices ?? defaultNotices(baseUrl()));

    if (path === "/files/snapshot.json" && method === "GET") {
      // The generated one is made once; the demo one follows the catalogue's current data.
      if (options.snapshotAssets) bigSnapshot ??= JSON.stringify(makeBigSnapshot(options.snapshotAssets));
      const body = bigSnapshot ?? data.assets.filter((a) => a.status === "PUBLISHED");
      return send(response, 200, body);
    }

    return send(response, 404, { error: "Not Found", status: 404 });
  }

  const server = createServer((request, response) => {
    const chunks = [];
    request.on("data", (chunk) => chunks.push(chunk));
    request.on("end", () => {
      const body = Buffer.concat(chunks);
      const url = new URL(request.url ?? "/", baseUrl());
      if (!url.pathname.startsWith("/__admin/")) {
        requests.push({
          method: request.method,
          path: url.pathname,
          query: withoutSecrets(url.search),
          // Only the scheme is kept for display; the credential itself is never printed.
          authScheme: parseAuth(request.headers.authorization).scheme,
          headers: request.headers,
          body: withoutSecrets(body.toString("utf8")),
        });
        log(`${request.method} ${url.pathname}${withoutSecrets(url.search)}`);
      }
      cors(request, response);
      handle(request, response, body).catch((error) => {
        console.error("fake-services:", error);
        if (!response.headersSent) send(response, 500, { error: "Internal fake error", status: 500 });
      });
    });
  });

  // Idle connections stay open until the client or close() ends them. With Node's 5 s idle timeout,
  // a client whose event loop was busy for that long (a test building a big catalogue in-process)
  // sent its next request on a connection the server was closing at that moment: the request
  // failed ("other side closed") or waited for an answer that never came.
  server.keepAliveTimeout = 0;
  await new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(options.port ?? 0, host, resolve);
  });
  port = server.address().port;
  // The update endpoint listens beside the site: on the next port when the site's is fixed.
  updates = await startUpdateService({
    port: options.updatePort ?? (options.port ? options.port + 1 : 0),
    credential: options.updateCredential ?? buildSetting("UPDATE_CREDENTIAL") ?? "",
    log,
  });

  return {
    url: baseUrl(),
    port,
    data,
    requests,
    updates,
    analytics: analytics.records,
    setIdentityFault: (name) => identity.setFault(name),
    issueAccessToken: (sub) => identity.issueAccessToken(sub),
    setSigningInUser: (sub) => identity.setUser(sub),
    addFault: (fault) => faults.push({ ...fault }),
    holdArchives: archiveGate.hold,
    releaseArchives: archiveGate.release,
    clearFaults: () => {
      faults = [];
    },
    close: () =>
      Promise.all([
        updates.close(),
        new Promise((resolve) => {
          server.closeAllConnections?.();
          server.close(() => resolve());
        }),
      ]).then(() => undefined),
  };
}

export function parseArgs(argv) {
  const options = { port: 0, allowOrigins: [] };
  for (let i = 0; i < argv.length; i++) {
    const arg = argv[i];
    if (arg === "--port") options.port = Number(argv[++i]);
    else if (arg.startsWith("--port=")) options.port = Number(arg.slice(7));
    else if (arg === "--update-port") options.updatePort = Number(argv[++i]);
    else if (arg === "--allow-origin") options.allowOrigins.push(argv[++i]);
    else if (arg === "--quiet") options.quiet = true;
    else if (arg === "--snapshot-assets") options.snapshotAssets = Number(argv[++i]);
    else if (arg === "--catalogue-assets") options.catalogueAssets = Number(argv[++i]);
    else throw new Error(`unknown option ${arg}`);
  }
  if (!Number.isInteger(options.port) || options.port < 0 || options.port > 65535)
    throw new Error("--port takes 0 to 65535");
  if (options.snapshotAssets !== undefined && !(Number.isInteger(options.snapshotAssets) && options.snapshotAssets > 0))
    throw new Error("--snapshot-assets takes a positive whole number");
  if (
    options.catalogueAssets !== undefined &&
    !(Number.isInteger(options.catalogueAssets) && options.catalogueAssets > 0)
  )
    throw new Error("--catalogue-assets takes a positive whole number");
  return options;
}

if (import.meta.url === pathToFileURL(process.argv[1] ?? "").href) {
  try {
    const services = await startFakeServices(parseArgs(process.argv.slice(2)));
    console.log(`fake-services listening on ${services.url}`);
    console.log(`fake-services update endpoint on ${services.updates.url}`);
    const stop = () => services.close().then(() => process.exit(0));
    process.on("SIGINT", stop);
    process.on("SIGTERM", stop);
  } catch (error) {
    console.error(`fake-services: ${error.message}`);
    process.exit(2);
  }
}
