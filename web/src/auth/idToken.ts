// Verification of the provider's ID token: signature (RS256 on a key of the key set) and claims.
import { compactVerify, decodeProtectedHeader, importJWK, type JWK } from "jose";
import { OidcError } from "./oidcError";
import { accessTokenHash } from "./randomTexts";

export type Claims = Record<string, unknown>;

const verificationFailed = () =>
  new OidcError("id_token_verification_failed", "ID token signature verification failed");
const noSignerKeys = () => new OidcError("empty_jwks_response", "No signer keys found");

/** Providers rotate keys: the key named by the token's `kid`, or the first when it names none. */
export function signerKey(keys: readonly JWK[], kid: string | undefined): JWK {
  const key = kid === undefined ? keys[0] : keys.find((candidate) => candidate.kid === kid);
  if (!key) throw noSignerKeys();
  return key;
}

/** The verified claims of `token`; fails with the OpenID Connect client's codes. */
export async function verifyIdToken(token: unknown, keys: readonly JWK[]): Promise<Claims> {
  if (keys.length === 0) throw noSignerKeys();
  if (typeof token !== "string") throw verificationFailed();
  let kid: string | undefined;
  try {
    kid = decodeProtectedHeader(token).kid;
  } catch {
    throw verificationFailed();
  }
  const jwk = signerKey(keys, kid);
  let payload: Uint8Array;
  try {
    const key = await importJWK({ ...jwk, alg: "RS256" }, "RS256");
    ({ payload } = await compactVerify(token, key, { algorithms: ["RS256"] }));
  } catch {
    throw verificationFailed();
  }
  let claims: unknown;
  try {
    claims = JSON.parse(new TextDecoder("utf-8", { fatal: true }).decode(payload));
  } catch {
    throw new OidcError("invalid_id_token", "ID token claims are not a JSON object");
  }
  if (typeof claims !== "object" || claims === null || Array.isArray(claims))
    throw new OidcError("invalid_id_token", "ID token claims are not a JSON object");
  return claims as Claims;
}

export interface ClaimExpectations {
  nonce: string;
  issuer: string;
  clientId: string;
  issuedAtLeewaySeconds: number;
}

const shown = (value: unknown) => (typeof value === "string" ? value : JSON.stringify(value));

/** The claim checks in their fixed order; `nowSeconds` is whole seconds, rounded down. */
export function checkClaims(claims: Claims, expected: ClaimExpectations, nowSeconds: number): void {
  if (claims.nonce !== expected.nonce)
    throw new OidcError("nonce_mismatch", "invalid nonce in ID token received from the server");
  if (claims.iss !== expected.issuer)
    throw new OidcError("invalid_id_token", `invalid iss, got ${shown(claims.iss)}, expected ${expected.issuer}`);
  if (claims.aud !== expected.clientId)
    throw new OidcError("invalid_id_token", `invalid aud, got ${shown(claims.aud)}, expected ${expected.clientId}`);
  if (typeof claims.exp !== "number" || nowSeconds > claims.exp)
    throw new OidcError("id_token_expired", "id token has expired, please check your clock");
  if (typeof claims.iat !== "number" || claims.iat > nowSeconds + expected.issuedAtLeewaySeconds)
    throw new OidcError(
      "id_token_issued_in_future",
      "id token issued timestamp is in the future, please check your clock",
    );
}

/** The ID token binds the access token through `at_hash`; a token without one is refused. */
export async function checkAccessTokenHash(claims: Claims, accessToken: unknown): Promise<void> {
  const expected = typeof accessToken === "string" ? await accessTokenHash(accessToken) : undefined;
  if (typeof claims.at_hash !== "string" || expected === undefined || claims.at_hash !== expected)
    throw new OidcError("invalid_access_token", "at_hash does not match");
}
