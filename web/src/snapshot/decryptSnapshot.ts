// The snapshot file: Base64 of nonce (12 bytes) ‖ AES-256-GCM ciphertext ‖ tag (16 bytes).
import { hexToBytes } from "@/auth/sessionKey";
import type { SnapshotAsset } from "@/search/snapshotAsset";

const NONCE_LENGTH = 12;

export function base64ToBytes(text: string): Uint8Array {
  const binary = atob(text.trim());
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
  return bytes;
}

/** The plaintext of an encrypted snapshot; malformed UTF-8 becomes replacement characters. */
export async function decryptSnapshot(data: Uint8Array, keyHex: string): Promise<string> {
  const keyBytes = Uint8Array.from(hexToBytes(keyHex));
  if (keyBytes.length !== 32) throw new Error("Invalid key length. Key must be 32 bytes.");
  // Imported for decryption only and never exportable.
  const key = await crypto.subtle.importKey("raw", keyBytes as BufferSource, "AES-GCM", false, ["decrypt"]);
  const plain = await crypto.subtle.decrypt(
    { name: "AES-GCM", iv: data.slice(0, NONCE_LENGTH) as BufferSource },
    key,
    data.slice(NONCE_LENGTH) as BufferSource,
  );
  return new TextDecoder("utf-8").decode(plain);
}

/** The asset list of a decrypted snapshot; anything but a JSON list is an error. */
export function parseSnapshot(text: string): SnapshotAsset[] {
  const value: unknown = JSON.parse(text);
  if (!Array.isArray(value)) throw new Error("Snapshot is not a list of assets");
  return value.filter((entry): entry is SnapshotAsset => entry !== null && typeof entry === "object");
}
