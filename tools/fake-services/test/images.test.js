import assert from "node:assert/strict";
import { after, before, describe, it } from "node:test";
import { startFakeServices } from "../server.js";

let services;
before(async () => {
  services = await startFakeServices({ quiet: true });
});
after(() => services.close());

const picture = (id, headers = {}) => fetch(`${services.url}/images/${id}`, { headers });

describe("picture service caching", () => {
  it("answers a picture with a long max-age and an entity tag of its own", async () => {
    const first = await picture("asset-1-thumbnail");
    assert.equal(first.status, 200);
    const maxAge = Number(/max-age=(\d+)/.exec(first.headers.get("cache-control") ?? "")?.[1]);
    assert.ok(maxAge >= 30 * 24 * 3600, `max-age ${maxAge}`);
    const etag = first.headers.get("etag");
    assert.match(etag ?? "", /^"[^"]+"$/);
    assert.equal((await picture("asset-1-thumbnail")).headers.get("etag"), etag);
    assert.notEqual((await picture("asset-2-thumbnail")).headers.get("etag"), etag);
  });

  const cases = [
    ["the same tag", (etag) => etag, 304],
    ["the tag as a weak one", (etag) => `W/${etag}`, 304],
    ["the tag within a list", (etag) => `"other", ${etag}`, 304],
    ["any tag", () => "*", 304],
    ["another picture's tag", () => '"not-this-picture"', 200],
  ];
  for (const [name, ifNoneMatch, status] of cases)
    it(`asked again with ${name}: ${status}`, async () => {
      const etag = (await picture("asset-3-thumbnail")).headers.get("etag");
      const again = await picture("asset-3-thumbnail", { "if-none-match": ifNoneMatch(etag) });
      assert.equal(again.status, status);
      assert.equal(again.headers.get("etag"), etag);
      assert.match(again.headers.get("cache-control") ?? "", /max-age=/);
      const body = new Uint8Array(await again.arrayBuffer());
      if (status === 304) assert.equal(body.length, 0);
      else assert.deepEqual([...body.slice(1, 4)], [0x50, 0x4e, 0x47]);
    });
});
