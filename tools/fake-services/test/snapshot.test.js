import assert from "node:assert/strict";
import { describe, it } from "node:test";
import { BIG_SNAPSHOT_TAGS } from "../lib/bigSnapshot.js";
import { startFakeServices } from "../server.js";

describe("snapshot file", () => {
  it("is the demo catalogue's published assets, or a generated one of the asked size", async () => {
    const demo = await startFakeServices({ quiet: true });
    const big = await startFakeServices({ quiet: true, snapshotAssets: 20000 });
    try {
      const demoAssets = await (await fetch(`${demo.url}/files/snapshot.json`)).json();
      assert.equal(demoAssets.length, demo.data.assets.filter((a) => a.status === "PUBLISHED").length);
      assert.ok(demoAssets.every((a) => a.assetCollections.every((c) => c.id && c.name)));
      const assets = await (await fetch(`${big.url}/files/snapshot.json`)).json();
      assert.equal(assets.length, 20000);
      const tags = new Set(assets.flatMap((a) => a.tags));
      assert.equal(tags.size, BIG_SNAPSHOT_TAGS.length);
      assert.ok(tags.size >= 2900 && tags.size <= 3100);
    } finally {
      await demo.close();
      await big.close();
    }
  });
});
