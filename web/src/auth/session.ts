// The session record and the operations the program uses on it.

/** A signed-in session, stored as JSON with exactly these keys in this order. */
export interface Authentication {
  /** The token endpoint's answer as received (`access_token`, `expires_in` in seconds, `id_token`). */
  accessTokenResponse: Record<string, unknown>;
  /** The validated claims of the ID token. */
  idToken: Record<string, unknown>;
  state: string;
  /** Milliseconds since 1970 at which the session was created. */
  authenticated: number;
}

const text = (value: unknown) => (typeof value === "string" ? value : "");

export const getUserId = (authn: Authentication) => text(authn.idToken.sub);
export const getAccessToken = (authn: Authentication) => text(authn.accessTokenResponse.access_token);
export const getIdToken = (authn: Authentication) => authn.idToken;

/** There is no refresh: a session lives until either token runs out. */
export function isAccessTokenValid(authn: Authentication, now = Date.now()): boolean {
  const expiresIn = authn.accessTokenResponse.expires_in;
  if (typeof expiresIn !== "number") return false;
  return authn.authenticated + expiresIn * 1000 > now;
}

export function isIdTokenValid(authn: Authentication, now = Date.now()): boolean {
  const exp = authn.idToken.exp;
  return typeof exp === "number" && exp * 1000 > now;
}

export const hasValidTokens = (authn: Authentication, now = Date.now()) =>
  isAccessTokenValid(authn, now) && isIdTokenValid(authn, now);

export function sessionJson(authn: Authentication): string {
  const { accessTokenResponse, idToken, state, authenticated } = authn;
  return JSON.stringify({ accessTokenResponse, idToken, state, authenticated });
}

const isRecord = (value: unknown): value is Record<string, unknown> =>
  typeof value === "object" && value !== null && !Array.isArray(value);

/** Rebuilds a session from its JSON text; throws when the text is not a session record. */
export function parseSession(json: string): Authentication {
  const value: unknown = JSON.parse(json);
  if (
    !isRecord(value) ||
    !isRecord(value.accessTokenResponse) ||
    !isRecord(value.idToken) ||
    typeof value.state !== "string" ||
    typeof value.authenticated !== "number"
  ) {
    throw new Error("the stored text is not a session record");
  }
  return {
    accessTokenResponse: value.accessTokenResponse,
    idToken: value.idToken,
    state: value.state,
    authenticated: value.authenticated,
  };
}
