// Random texts of the pending sign-in: the PKCE code verifier (RFC 7636) and the nonce.
import { base64url } from "jose";

const UNRESERVED = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~";
const NONCE_ALPHABET = "0123456789abcdefghijklmnopqrstuvwxyz";

/** `length` characters drawn uniformly from `alphabet` (bytes past the last whole multiple are redrawn). */
export function randomText(alphabet: string, length: number): string {
  const limit = 256 - (256 % alphabet.length);
  let out = "";
  while (out.length < length) {
    for (const byte of crypto.getRandomValues(new Uint8Array(length * 2))) {
      if (byte < limit && out.length < length) out += alphabet[byte % alphabet.length];
    }
  }
  return out;
}

export const makeCodeVerifier = () => randomText(UNRESERVED, 64);
export const makeNonce = () => randomText(NONCE_ALPHABET, 10);

export async function sha256(text: string): Promise<Uint8Array> {
  return new Uint8Array(await crypto.subtle.digest("SHA-256", new TextEncoder().encode(text)));
}

/** S256: Base64url without padding of the SHA-256 digest of the verifier. */
export async function codeChallenge(verifier: string): Promise<string> {
  return base64url.encode(await sha256(verifier));
}

/** OpenID Connect's `at_hash`: Base64url of the left half of the access token's SHA-256 digest. */
export async function accessTokenHash(accessToken: string): Promise<string> {
  return base64url.encode((await sha256(accessToken)).slice(0, 16));
}
