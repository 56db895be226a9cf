// The OpenID Connect client: authorization code flow with PKCE (S256) through the system browser.
import type { JWK } from "jose";
import { checkAccessTokenHash, checkClaims, verifyIdToken } from "./idToken";
import { identitySettings, NONCE_LIFETIME_MS, type IdentitySettings } from "./identitySettings";
import { fetchWithin } from "@/services/boundedFetch";
import { OidcError } from "./oidcError";
import { codeChallenge, makeCodeVerifier, makeNonce } from "./randomTexts";
import type { Authentication } from "./session";

/** What startLogin keeps (under "startLoginState") until the code comes back. */
export interface PendingLogin {
  url: string;
  nonce: string;
  nonceIssuedAt: number;
  codeVerifier: string;
}

export interface OidcClient {
  startLogin(state: string): Promise<PendingLogin>;
  completeAuthentication(pending: PendingLogin, code: string, state: string): Promise<Authentication>;
  startLogout(state: string): Promise<{ url: string }>;
}

const withQuery = (endpoint: string, entries: Array<[string, string]>) =>
  `${endpoint}?${new URLSearchParams(entries).toString()}`;

/** Built anew for every operation; null when the build carries no usable identity settings. */
export function buildOidcClient(identity: IdentitySettings | null = identitySettings()): OidcClient | null {
  if (!identity) return null;
  console.log("Redirect URL", identity.redirectUri);
  return {
    startLogin: (state) => makePendingLogin(identity, state),
    completeAuthentication: (pending, code, state) => completeAuthentication(identity, pending, code, state),
    startLogout: async (state) => {
      const entries: Array<[string, string]> = [["client_id", identity.clientId]];
      if (state) entries.push(["RelayState", state]);
      return { url: withQuery(identity.signOutEndpoint, entries) };
    },
  };
}

async function makePendingLogin(identity: IdentitySettings, state: string): Promise<PendingLogin> {
  const codeVerifier = makeCodeVerifier();
  const nonce = makeNonce();
  const nonceIssuedAt = Date.now();
  const entries: Array<[string, string]> = [
    ["response_type", "code"],
    ["scope", identity.scope],
    ["client_id", identity.clientId],
    ["redirect_uri", identity.redirectUri],
    ["code_challenge", await codeChallenge(codeVerifier)],
    ["code_challenge_method", "S256"],
    ["nonce", nonce],
  ];
  if (state) entries.push(["state", state]);
  return { url: withQuery(identity.authorizationEndpoint, entries), nonce, nonceIssuedAt, codeVerifier };
}

async function requestTokens(identity: IdentitySettings, pending: PendingLogin, code: string) {
  const body = new URLSearchParams([
    ["grant_type", "authorization_code"],
    ["client_id", identity.clientId],
    ["code", code],
    ["redirect_uri", identity.redirectUri],
    ["code_verifier", pending.codeVerifier],
  ]);
  const response = await fetchWithin("signIn", identity.tokenEndpoint, {
    method: "POST",
    headers: { "Content-Type": "application/x-www-form-urlencoded" },
    body: body.toString(),
    cache: "no-store",
  });
  // An error answer is read like any other and then fails the ID-token checks.
  const tokens: unknown = await response.json();
  return typeof tokens === "object" && tokens !== null && !Array.isArray(tokens)
    ? (tokens as Record<string, unknown>)
    : {};
}

async function fetchSignerKeys(identity: IdentitySettings): Promise<JWK[]> {
  const response = await fetchWithin("signIn", identity.keySetEndpoint, { cache: "no-store" });
  if (!response.ok)
    throw new OidcError("invalid_jwks_response", `Fetching signer keys failed with response status ${response.status}`);
  const body = (await response.json()) as { keys?: unknown };
  return Array.isArray(body?.keys) ? (body.keys as JWK[]) : [];
}

async function completeAuthentication(
  identity: IdentitySettings,
  pending: PendingLogin,
  code: string,
  state: string,
): Promise<Authentication> {
  if (!(Date.now() < pending.nonceIssuedAt + NONCE_LIFETIME_MS))
    throw new OidcError(
      "nonce_expired",
      "Getting response from the identity provider took too long, OpenID Connect nonce has expired",
    );
  const tokens = await requestTokens(identity, pending, code);
  const keys = await fetchSignerKeys(identity);
  const claims = await verifyIdToken(tokens.id_token, keys);
  checkClaims(
    claims,
    {
      nonce: pending.nonce,
      issuer: new URL(identity.tokenEndpoint).origin,
      clientId: identity.clientId,
      issuedAtLeewaySeconds: identity.issuedAtLeewaySeconds,
    },
    Math.floor(Date.now() / 1000),
  );
  await checkAccessTokenHash(claims, tokens.access_token);
  // The returned state is kept, not compared: the nonce and the PKCE verifier bind the code.
  return { accessTokenResponse: tokens, idToken: claims, state, authenticated: Date.now() };
}
