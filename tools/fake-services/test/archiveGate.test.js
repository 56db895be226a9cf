import assert from "node:assert/strict";
import { request } from "node:http";
import { after, before, it } from "node:test";
import { startFakeServices } from "../server.js";

let services;
before(async () => {
  services = await startFakeServices({ quiet: true });
});
after(() => services.close());

it("holds an archive part-way until released, then serves archives whole", async () => {
  const asset = services.data.assets[0];
  const { url } = await (
    await fetch(
      `${services.url}/api/customers/v3/customers/u/download-links?assetCode=${asset.assetCode}&productCode=${asset.productCode}`,
      {
        method: "POST",
        headers: { Authorization: "Bearer t" },
      },
    )
  ).json();
  const whole = Buffer.from(await (await fetch(url)).arrayBuffer());
  await fetch(`${services.url}/__admin/archives/hold`, { method: "POST" });
  const received = [];
  const done = new Promise((resolve, reject) =>
    request(url, (response) => {
      assert.equal(Number(response.headers["content-length"]), whole.length);
      response.on("data", (chunk) => {
        received.push(chunk);
        // Three quarters arrived and no more: only now is the rest released.
        if (Buffer.concat(received).length === Math.floor((whole.length * 3) / 4))
          fetch(`${services.url}/__admin/archives/release`, { method: "POST" });
      });
      response.on("end", resolve);
      response.on("error", reject);
    }).end(),
  );
  await done;
  assert.deepEqual(Buffer.concat(received), whole);
  assert.deepEqual(Buffer.from(await (await fetch(url)).arrayBuffer()), whole);
});
