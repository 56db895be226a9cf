// A stand-in identity provider for the front end's tests: an in-process RS256 key pair, tokens
// built per test with any claim changed, and a fetch that answers the provider's and the
// customer service's requests.
import { base64url, exportJWK, generateKeyPair, SignJWT, type JWK, type CryptoKey } from "jose";
import { overrideSettings } from "@/config/settings";

export const IDP = "https://idp.example.test";
export const REDIRECT = "https://site.example.test/signin/complete";
export const API = "https://api.example.test";
export const DATA_KEY = "00".repeat(31) + "1f";
export const USER = "user-7";

export function useTestIdentitySettings(overrides: Parameters<typeof overrideSettings>[0] = {}) {
  overrideSettings({
    idpBase: IDP,
    idpRedirectUrl: REDIRECT,
    idpOrganisationScope: `${IDP}/auth/openidconnect/organization`,
    catalogApiBase: API,
    dataKey: DATA_KEY,
    ...overrides,
  });
}

export interface Signer {
  kid: string;
  privateKey: CryptoKey;
  jwk: JWK;
}

export async function makeSigner(kid: string): Promise<Signer> {
  const { privateKey, publicKey } = await generateKeyPair("RS256", { extractable: true });
  return { kid, privateKey, jwk: { ...(await exportJWK(publicKey)), kid, alg: "RS256", use: "sig" } };
}

export async function atHash(accessToken: string): Promise<string> {
  const digest = new Uint8Array(await crypto.subtle.digest("SHA-256", new TextEncoder().encode(accessToken)));
  return base64url.encode(digest.slice(0, 16));
}

export interface TokenOptions {
  signer: Signer;
  /** Claims to change; `undefined` removes one. */
  claims?: Record<string, unknown>;
  /** The `kid` in the header; null leaves it out. */
  kid?: string | null;
  accessToken?: string;
  response?: Record<string, unknown>;
}

/** The token endpoint's answer for a sign-in with `nonce`, signed as `options` say. */
export async function tokenResponse(nonce: string, options: TokenOptions) {
  const now = Math.floor(Date.now() / 1000);
  const accessToken = options.accessToken ?? "access-token-secret-1";
  const claims: Record<string, unknown> = {
    iss: IDP,
    aud: "wrenfold-prod-redirect",
    sub: USER,
    exp: now + 3600,
    iat: now,
    nonce,
    at_hash: await atHash(accessToken),
    email: "artist@example.test",
    ...options.claims,
  };
  for (const key of Object.keys(claims)) if (claims[key] === undefined) delete claims[key];
  const kid = options.kid === undefined ? options.signer.kid : options.kid;
  const idToken = await new SignJWT(claims)
    .setProtectedHeader(kid === null ? { alg: "RS256" } : { alg: "RS256", kid })
    .sign(options.signer.privateKey);
  return { access_token: accessToken, expires_in: 3600, id_token: idToken, token_type: "Bearer", ...options.response };
}

export interface ProviderScript {
  /** The token endpoint's answer to the next request (given the form it got). */
  token: (form: URLSearchParams) => Promise<unknown> | unknown;
  keys: () => { status: number; body: unknown };
  /** The customer record request: a status, or "unreachable". */
  customer: (token: string) => number | "unreachable";
}

/** Replaces fetch with one that answers as `script` says; returns the requests it saw. */
export function stubServices(script: ProviderScript) {
  const seen: Array<{ url: string; init?: RequestInit }> = [];
  const json = (status: number, body: unknown) =>
    new Response(JSON.stringify(body), { status, headers: { "Content-Type": "application/json" } });
  const fetchStub = async (input: RequestInfo | URL, init?: RequestInit) => {
    const url = String(input);
    seen.push({ url, init });
    if (url === `${IDP}/user/oauth20/token`)
      return json(200, await script.token(new URLSearchParams(String(init?.body))));
    if (url === `${IDP}/user/.well-known/jwks.json`) {
      const { status, body } = script.keys();
      return json(status, body);
    }
    if (url.startsWith(`${API}/customers/v3/customers/`)) {
      const token = new Headers(init?.headers).get("Authorization")?.replace(/^Bearer /, "") ?? "";
      const answer = script.customer(token);
      if (answer === "unreachable") throw new TypeError("Failed to fetch");
      return json(answer, answer === 200 ? { id: url.split("/").pop() } : { error: "Unauthorized" });
    }
    return json(404, { error: "Not Found" });
  };
  vi.stubGlobal("fetch", vi.fn(fetchStub));
  return seen;
}
