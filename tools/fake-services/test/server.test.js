import assert from "node:assert/strict";
import { execFileSync, spawn } from "node:child_process";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { get } from "node:http";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { fileURLToPath } from "node:url";
import { parseArgs, startFakeServices } from "../server.js";

const BASIC = "ZmFrZTpmYWtl";
let services;
before(async () => {
  services = await startFakeServices({ quiet: true, basicAuth: BASIC });
});
after(() => services.close());

const api = (path, init = {}) => fetch(`${services.url}/api${path}`, init);
const basic = { Authorization: `Basic ${BASIC}` };
const bearer = { Authorization: "Bearer token" };

describe("fake services", () => {
  it("serves a demo catalogue of about 40 assets with tags and images", async () => {
    const assets = await (await api("/asset-management-api/v1/assets?size=", { headers: basic })).json();
    assert.ok(assets.length >= 35, `only ${assets.length} published assets`);
    for (const asset of assets) {
      assert.equal(asset.status, "PUBLISHED");
      assert.ok(asset.tags.length > 0);
      assert.ok(asset.images.some((image) => image.imageType === "THUMBNAIL"));
    }
    const image = await fetch(`${services.url}/images/${assets[0].images[0].id}`);
    assert.equal(image.headers.get("content-type"), "image/png");
    assert.deepEqual([...new Uint8Array(await image.arrayBuffer()).slice(1, 4)], [0x50, 0x4e, 0x47]);
  });

  it("fills the catalogue up to --catalogue-assets with published samples, the demo assets kept", async () => {
    const big = await startFakeServices({ quiet: true, basicAuth: BASIC, catalogueAssets: 60 });
    try {
      const read = async (size, page) =>
        (
          await fetch(`${big.url}/api/asset-management-api/v1/assets?size=${size}&page=${page}`, { headers: basic })
        ).json();
      const published = services.data.assets.filter((asset) => asset.status === "PUBLISHED").length;
      assert.equal((await read(100, 0)).length, published + 60 - services.data.assets.length);
      assert.deepEqual(
        big.data.assets.slice(0, services.data.assets.length).map((a) => a.id),
        services.data.assets.map((a) => a.id),
      );
      assert.equal((await read(48, 1)).length, published + 60 - services.data.assets.length - 48);
    } finally {
      await big.close();
    }
    assert.throws(() => parseArgs(["--catalogue-assets", "0"]), /positive whole number/);
  });

  it("pages and sorts newest first", async () => {
    const query = "sort=publishedAt%2Cname&direction=DESC%2CASC&size=5";
    const first = await (
      await api(`/asset-management-api/v1/assets?${query}&page=0`, {
        headers: basic,
      })
    ).json();
    const second = await (
      await api(`/asset-management-api/v1/assets?${query}&page=1`, {
        headers: basic,
      })
    ).json();
    assert.equal(first.length, 5);
    assert.ok(first[4].publishedAt > second[0].publishedAt);
  });

  it("refuses a wrong Basic credential, customer data without a token and a record for a token it did not issue", async () => {
    assert.equal(
      (
        await api("/asset-management-api/v1/categories", {
          headers: { Authorization: "Basic d3Jvbmc=" },
        })
      ).status,
      401,
    );
    assert.equal((await api("/customers/v3/customers/u", { headers: basic })).status, 401);
    assert.equal((await api("/customers/v3/customers/u", { headers: bearer })).status, 401);
    const issued = { Authorization: `Bearer ${services.issueAccessToken()}` };
    assert.equal((await api("/customers/v3/customers/u", { headers: issued })).status, 200);
  });

  it("hands out download links to real ZIP archives holding the manifest", async () => {
    const asset = services.data.assets.find((a) => a.assetType === "MODEL");
    const answer = await api(
      `/customers/v3/customers/u/download-links?assetCode=${asset.assetCode}&productCode=${asset.productCode}`,
      {
        method: "POST",
        headers: { ...bearer, "Content-Type": "application/json" },
        body: "{}",
      },
    );
    const { url } = await answer.json();
    const bytes = Buffer.from(await (await fetch(url)).arrayBuffer());
    const dir = mkdtempSync(join(tmpdir(), "fake-archive-"));
    try {
      const file = join(dir, "a.zip");
      writeFileSync(file, bytes);
      execFileSync("unzip", ["-tq", file]);
      const manifest = JSON.parse(
        execFileSync("unzip", ["-p", file, `${asset.slug}/${asset.slug}.zqva`], { encoding: "utf8" }),
      );
      assert.deepEqual(manifest, {
        assetCode: asset.assetCode,
        type: "MODEL",
        productCode: asset.productCode,
      });
    } finally {
      rmSync(dir, { recursive: true, force: true });
    }
    assert.equal((await fetch(url.replace(/\?.*$/, ""))).status, 403);
  });

  it("pages the customer lists asked for newest first in that order: favourites by publication, history by download", async () => {
    const [a, b, c] = services.data.assets.filter((asset) => asset.status === "PUBLISHED");
    const published = (asset) => asset.publishedAt;
    // Downloaded in the order opposite to their publication.
    const downloaded = [a, b, c].map((item, i) => ({
      item,
      createdAt: new Date(Date.UTC(2026, 0, 3 - i)).toISOString(),
    }));
    services.data.customers.set("orderly", {
      id: "orderly",
      history: downloaded,
      favourites: [b, c, a].map((item) => ({ item })),
    });
    const page = async (list, number) =>
      (
        await (
          await api(`/customers/v3/customers/orderly/${list}?sort=publishedAt%2Cname&size=2&page=${number}`, {
            headers: bearer,
          })
        ).json()
      ).map((entry) => entry.item.id);
    const newestPublished = [a, b, c].sort((x, y) => published(y).localeCompare(published(x))).map((x) => x.id);
    assert.deepEqual([...(await page("favourites", 0)), ...(await page("favourites", 1))], newestPublished);
    assert.deepEqual([...(await page("download-links", 0)), ...(await page("download-links", 1))], [a.id, b.id, c.id]);
  });

  it("keeps a link asked for under the organisation in the asking member's history too", async () => {
    const [first, second] = services.data.assets.filter((a) => a.status === "PUBLISHED");
    const ask = (asset, token) =>
      api(
        `/customers/v3/customers/org-x/download-links?assetCode=${asset.assetCode}&productCode=${asset.productCode}`,
        {
          method: "POST",
          headers: { Authorization: `Bearer ${token}`, "Content-Type": "application/json" },
          body: "{}",
        },
      );
    const history = async (owner) =>
      (await (await api(`/customers/v3/customers/${owner}/download-links`, { headers: bearer })).json())
        .map((entry) => entry.item.id)
        .sort();
    assert.equal((await ask(first, services.issueAccessToken("member-a"))).status, 201);
    assert.equal((await ask(second, services.issueAccessToken("member-b"))).status, 201);
    // A token that no sign-in issued names nobody: only the organisation keeps the link.
    assert.equal((await ask(second, "from-elsewhere")).status, 201);
    assert.deepEqual(await history("org-x"), [first.id, second.id].sort());
    assert.deepEqual(await history("member-a"), [first.id]);
    assert.deepEqual(await history("member-b"), [second.id]);
  });

  it("answers CORS for the app origin only", async () => {
    const preflight = (origin) =>
      fetch(`${services.url}/api/asset-management-api/v1/assets`, {
        method: "OPTIONS",
        headers: {
          Origin: origin,
          "Access-Control-Request-Method": "GET",
          "Access-Control-Request-Headers": "authorization",
        },
      });
    const allowed = await preflight("wrenfold://localhost");
    assert.equal(allowed.status, 204);
    assert.equal(allowed.headers.get("access-control-allow-origin"), "wrenfold://localhost");
    assert.match(allowed.headers.get("access-control-allow-headers"), /Authorization/);
    assert.equal((await preflight("https://elsewhere.example")).headers.get("access-control-allow-origin"), null);
  });

  it("logs requests without credentials and applies fault switches over HTTP", async () => {
    await fetch(`${services.url}/__admin/faults`, {
      method: "POST",
      body: JSON.stringify({
        path: "/api/asset-management-api/v1/categories",
        status: 503,
        times: 1,
      }),
    });
    assert.equal((await api("/asset-management-api/v1/categories", { headers: basic })).status, 503);
    assert.equal((await api("/asset-management-api/v1/categories", { headers: basic })).status, 200);
    const log = await (await fetch(`${services.url}/__admin/requests`)).json();
    const last = log[log.length - 1];
    assert.equal(last.path, "/api/asset-management-api/v1/categories");
    assert.equal(last.authScheme, "Basic");
    assert.ok(!JSON.stringify(log).includes(BASIC), "a credential reached the request log");
    await fetch(`${services.url}/__admin/requests`, { method: "DELETE" });
    assert.deepEqual(await (await fetch(`${services.url}/__admin/requests`)).json(), []);
  });

  it("holds a request told to hang, unanswered, until the services close", async () => {
    const held = await startFakeServices({ quiet: true, basicAuth: BASIC });
    const path = "/api/asset-management-api/v1/categories";
    held.addFault({ path, hang: true });
    const ended = new Promise((resolve) => {
      const request = get(`${held.url}${path}`, { headers: basic }, (response) =>
        resolve(`answered ${response.statusCode}`),
      );
      request.on("error", (error) => resolve(error.code));
    });
    // The request was accepted and logged; the services go on answering other paths meanwhile.
    while (!held.requests.some((entry) => entry.path === path)) await new Promise((resolve) => setImmediate(resolve));
    const other = await fetch(`${held.url}/api/asset-management-api/v1/collections`, { headers: basic });
    assert.equal(other.status, 200);
    await held.close();
    assert.equal(await ended, "ECONNRESET");
  });

  it("takes its port from --port and prints the address", async () => {
    const server = fileURLToPath(new URL("../server.js", import.meta.url));
    const child = spawn(process.execPath, [server, "--port", "0", "--quiet"], {
      stdio: ["ignore", "pipe", "inherit"],
    });
    try {
      const line = await new Promise((resolve, reject) => {
        child.stdout.once("data", (chunk) => resolve(String(chunk)));
        child.once("exit", (code) => reject(new Error(`exited with ${code}`)));
      });
      const match = /listening on (http:\/\/127\.0\.0\.1:\d+)/.exec(line);
      assert.ok(match, line);
      assert.equal((await fetch(`${match[1]}/nowhere`)).status, 404);
    } finally {
      child.kill("SIGTERM");
    }
  });
});
