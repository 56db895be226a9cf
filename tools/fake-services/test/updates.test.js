import assert from "node:assert/strict";
import { createHash, createPublicKey, verify } from "node:crypto";
import { readFileSync } from "node:fs";
import { get } from "node:https";
import { after, before, describe, it } from "node:test";
import { gunzipSync } from "node:zlib";
import { publicKeyFile, base64Text, testSigningKey } from "../lib/minisign.js";
import { buildSetting } from "../lib/settings.js";
import { startFakeServices } from "../server.js";

const CREDENTIAL = "dXBkYXRlOnRlc3Q=";
const ca = readFileSync(new URL("../test-data/update-ca.pem", import.meta.url));
let services;
before(async () => {
  services = await startFakeServices({ quiet: true, updateCredential: CREDENTIAL });
});
after(() => services.close());

function fetchUpdate(url, credential = CREDENTIAL) {
  return new Promise((resolve, reject) => {
    const headers = credential ? { Authorization: `Basic ${credential}` } : {};
    get(url, { ca, headers }, (response) => {
      const chunks = [];
      response.on("data", (chunk) => chunks.push(chunk));
      response.on("end", () => resolve({ status: response.statusCode, body: Buffer.concat(chunks) }));
    }).on("error", reject);
  });
}

const manifestUrl = () => `${services.updates.url}/stable/latest.json`;

describe("fake update endpoint", () => {
  it("carries the public key of the example settings", () => {
    assert.equal(base64Text(publicKeyFile(testSigningKey())), buildSetting("UPDATER_PUBKEY"));
  });

  it("refuses a missing or wrong credential with 401", async () => {
    assert.equal((await fetchUpdate(manifestUrl(), "")).status, 401);
    assert.equal((await fetchUpdate(manifestUrl(), "d3Jvbmc6d3Jvbmc=")).status, 401);
  });

  it("publishes nothing newer than the running version until a test sets a release", async () => {
    services.updates.publish(null);
    const manifest = JSON.parse((await fetchUpdate(manifestUrl())).body);
    assert.equal(manifest.version, "1.5.1");
  });

  it("serves a signed single-file package for each target", async () => {
    services.updates.publish({ version: "1.6.0", notes: "New", program: Buffer.from("#!/bin/sh\necho new\n") });
    const manifest = JSON.parse((await fetchUpdate(manifestUrl())).body);
    assert.equal(manifest.version, "1.6.0");
    assert.deepEqual(Object.keys(manifest.platforms), ["linux-x86_64", "windows-x86_64"]);
    const { url, signature } = manifest.platforms["linux-x86_64"];
    assert.ok(url.startsWith(`${services.updates.url}/packages/`));
    const packageBytes = (await fetchUpdate(url)).body;
    const tar = gunzipSync(packageBytes);
    assert.equal(tar.subarray(0, 8).toString(), "wrenfold");
    assert.equal(tar.subarray(512, 531).toString(), "#!/bin/sh\necho new\n");

    const lines = Buffer.from(signature, "base64").toString().split("\n");
    const signed = Buffer.from(lines[1], "base64");
    assert.equal(signed.subarray(0, 2).toString(), "ED");
    const key = createPublicKey(testSigningKey().privateKey);
    const digest = createHash("blake2b512").update(packageBytes).digest();
    assert.ok(verify(null, digest, key, signed.subarray(10)));
    const comment = lines[2].slice("trusted comment: ".length);
    const global = Buffer.from(lines[3], "base64");
    assert.ok(verify(null, Buffer.concat([signed.subarray(10), Buffer.from(comment)]), key, global));
  });
});

describe("fake notices", () => {
  it("serves notices at /notifications and lets a test replace them", async () => {
    const notices = await (await fetch(`${services.url}/notifications?_=1`)).json();
    assert.ok(notices.notifications.length > 0);
    await fetch(`${services.url}/__admin/notices`, { method: "POST", body: JSON.stringify({ notifications: [] }) });
    assert.deepEqual(await (await fetch(`${services.url}/notifications`)).json(), { notifications: [] });
  });
});
