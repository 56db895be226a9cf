// Opens a snapshot file the way the page does, with WebCrypto's AES-GCM and nothing of the
// native code: node webcrypto_decrypt.mjs <snapshot file> <key as 64 hex digits>
// Prints the plaintext as hex on standard output.
import { readFileSync } from "node:fs";
import { webcrypto } from "node:crypto";

const [file, keyHex] = process.argv.slice(2);
const sealed = Buffer.from(readFileSync(file, "ascii"), "base64");
const key = await webcrypto.subtle.importKey("raw", Buffer.from(keyHex, "hex"), "AES-GCM", false, ["decrypt"]);
const plaintext = await webcrypto.subtle.decrypt(
  { name: "AES-GCM", iv: sealed.subarray(0, 12), tagLength: 128 },
  key,
  sealed.subarray(12),
);
process.stdout.write(Buffer.from(plaintext).toString("hex"));
