// Minisign public-key and signature files, made with Node's Ed25519 and BLAKE2b-512: the fake
// update service signs its packages with the test key in test-data/.
import { createHash, createPrivateKey, createPublicKey, sign } from "node:crypto";
import { readFileSync } from "node:fs";
import { dirname, resolve } from "node:path";
import { fileURLToPath } from "node:url";

const testData = resolve(dirname(fileURLToPath(import.meta.url)), "../test-data");

/** The test signing key: an Ed25519 key and its fixed 8-byte key id. */
export function testSigningKey() {
  return {
    keyId: Buffer.from("5746544553544b31", "hex"),
    privateKey: createPrivateKey(readFileSync(resolve(testData, "update-signing.key.pem"))),
  };
}

const rawPublicKey = (privateKey) => createPublicKey(privateKey).export({ format: "der", type: "spki" }).subarray(-32);

/** The text of a minisign public-key file. */
export function publicKeyFile({ keyId, privateKey }) {
  const body = Buffer.concat([Buffer.from("Ed"), keyId, rawPublicKey(privateKey)]);
  return `untrusted comment: minisign public key ${keyId.toString("hex").toUpperCase()}\n${body.toString("base64")}\n`;
}

/**
 * The text of a minisign signature file for `data`: "ED" (over the BLAKE2b-512 digest, the
 * default) or "Ed" (over the data itself).
 */
export function signatureFile(data, { keyId, privateKey }, { trustedComment = "timestamp:0", prehashed = true } = {}) {
  const message = prehashed ? createHash("blake2b512").update(data).digest() : data;
  const signature = sign(null, message, privateKey);
  const global = sign(null, Buffer.concat([signature, Buffer.from(trustedComment)]), privateKey);
  const line = Buffer.concat([Buffer.from(prehashed ? "ED" : "Ed"), keyId, signature]).toString("base64");
  return [
    "untrusted comment: signature from minisign secret key",
    line,
    `trusted comment: ${trustedComment}`,
    global.toString("base64"),
    "",
  ].join("\n");
}

/** Base64 of a file's text: the form the updater's settings and manifests carry. */
export const base64Text = (text) => Buffer.from(text).toString("base64");
