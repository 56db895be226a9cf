import assert from "node:assert/strict";
import { after, before, describe, it } from "node:test";
import { startFakeServices } from "../server.js";

let services;
before(async () => {
  services = await startFakeServices({ quiet: true });
});
after(() => services.close());

const playlists = (user) => `${services.url}/api/customers/v3/customers/${user}/playlists`;
const call = async (method, url, body) => {
  const response = await fetch(url, {
    method,
    headers: { Authorization: "Bearer token", "Content-Type": "application/json" },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const text = await response.text();
  return { status: response.status, body: text ? JSON.parse(text) : undefined };
};

describe("playlists", () => {
  it("keeps each user's playlists with their assets, paged and resolved", async () => {
    const [first, second] = services.data.assets;
    const created = await call("POST", playlists("ann"), { name: "Wood", version: 0 });
    assert.equal(created.status, 201);
    const id = created.body.id;
    assert.equal(
      (await call("POST", `${playlists("ann")}/${id}/assets`, { assets: [first.id, second.id] })).status,
      201,
    );

    assert.deepEqual((await call("GET", playlists("ann"))).body, [{ name: "Wood", version: 0, id }]);
    assert.deepEqual((await call("GET", playlists("bob"))).body, []);

    const page = await call("GET", `${playlists("ann")}/${id}?sort=&size=1&resolved=true&page=1`);
    assert.deepEqual(
      page.body.assets.map((item) => item.asset.id),
      [second.id],
    );
    assert.equal((await call("DELETE", `${playlists("ann")}/${id}/assets/${second.id}`)).status, 204);
    const rest = await call("GET", `${playlists("ann")}/${id}?resolved=false`);
    assert.deepEqual(rest.body.assets, [{ assetId: first.id }]);
  });

  it("stores a rename without the views sent along and answers the stored record", async () => {
    const { body: record } = await call("POST", playlists("cy"), { name: "Old", version: 0 });
    const renamed = await call("PUT", `${playlists("cy")}/${record.id}`, {
      ...record,
      name: "New",
      children: [{ id: "x" }],
      assets: [{ asset: {} }],
    });
    assert.deepEqual(renamed.body, { name: "New", version: 1, id: record.id });
  });

  it("refuses other users' playlists, unknown ids and bad bodies", async () => {
    const { body: record } = await call("POST", playlists("dee"), { name: "Mine", version: 0 });
    const cases = [
      ["GET", `${playlists("eve")}/${record.id}`, undefined, 403],
      ["PUT", `${playlists("eve")}/${record.id}`, { name: "Hers", version: 0 }, 403],
      ["DELETE", `${playlists("eve")}/${record.id}`, undefined, 403],
      ["POST", `${playlists("eve")}/${record.id}/assets`, { assets: [] }, 403],
      ["DELETE", `${playlists("eve")}/${record.id}/assets/a`, undefined, 403],
      ["GET", `${playlists("dee")}/missing`, undefined, 404],
      ["POST", `${playlists("dee")}/${record.id}/assets`, { assets: ["no-such-asset"] }, 404],
      ["POST", `${playlists("dee")}/${record.id}/assets`, { assets: "a" }, 400],
      ["POST", playlists("dee"), { name: " " }, 400],
    ];
    for (const [method, url, body, status] of cases) {
      assert.equal((await call(method, url, body)).status, status, `${method} ${url}`);
    }
    assert.equal((await call("DELETE", `${playlists("dee")}/${record.id}`)).status, 204);
    assert.equal((await call("GET", `${playlists("dee")}/${record.id}`)).status, 404);
  });
});

describe("analytics recording", () => {
  it("records form-encoded batches, JSON or Base64, and answers the client's verbose form", async () => {
    const batch = [{ event: "search", properties: { search_term: "oak" } }];
    const engage = { $set: { team_name: "Studio" } };
    const post = (path, data) =>
      fetch(`${services.url}/analytics/${path}?verbose=1`, {
        method: "POST",
        headers: { "Content-Type": "application/x-www-form-urlencoded" },
        body: `data=${encodeURIComponent(data)}`,
      });
    const answer = await post("track/", JSON.stringify(batch));
    assert.deepEqual(await answer.json(), { status: 1, error: null });
    await post("engage/", Buffer.from(JSON.stringify(engage)).toString("base64"));
    assert.equal((await post("track/", "%%%")).status, 400);
    const recorded = await (await fetch(`${services.url}/__admin/analytics`)).json();
    assert.deepEqual(recorded, [
      { kind: "track", ...batch[0] },
      { kind: "engage", ...engage },
    ]);
  });
});
