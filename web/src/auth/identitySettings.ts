// The identity provider's endpoints and the client's fixed values, derived from the build settings.
import { settings, type Settings } from "@/config/settings";

/** The public identifier under which the app is registered with the identity provider. */
export const CLIENT_ID = "wrenfold-prod-redirect";
/** The provider's clocks may run ahead of the user's: an ID token issued up to two days ahead counts. */
export const ISSUED_AT_LEEWAY_SECONDS = 172800;
/** How long a pending sign-in's nonce stays usable, from startLogin to the code exchange. */
export const NONCE_LIFETIME_MS = 300 * 1000;

export interface IdentitySettings {
  authorizationEndpoint: string;
  tokenEndpoint: string;
  signOutEndpoint: string;
  keySetEndpoint: string;
  clientId: string;
  redirectUri: string;
  scope: string;
  issuedAtLeewaySeconds: number;
}

/** Null when the build carries no usable identity provider or redirect page. */
export function identitySettings(source: Settings = settings()): IdentitySettings | null {
  const base = source.idpBase;
  if (!isHttpUrl(base) || !isHttpUrl(source.idpRedirectUrl)) return null;
  const scope = ["openid profile email", source.idpOrganisationScope].filter(Boolean).join(" ");
  return {
    authorizationEndpoint: `${base}/user/oauth20/authz`,
    tokenEndpoint: `${base}/user/oauth20/token`,
    signOutEndpoint: `${base}/user/oauth20/signout`,
    keySetEndpoint: `${base}/user/.well-known/jwks.json`,
    clientId: CLIENT_ID,
    redirectUri: source.idpRedirectUrl,
    scope,
    issuedAtLeewaySeconds: ISSUED_AT_LEEWAY_SECONDS,
  };
}

function isHttpUrl(text: string): boolean {
  try {
    const { protocol } = new URL(text);
    return protocol === "https:" || protocol === "http:";
  } catch {
    return false;
  }
}
