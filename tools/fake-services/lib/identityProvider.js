// A stand-in for the maker's OpenID Connect identity provider: authorization with automatic
// consent, token (authorization code + PKCE S256), key set and sign-out, with real RS256 ID
// tokens under a key pair made at start. Fault switches let tests break one thing at a time.
import { createHash, generateKeyPairSync, randomBytes, sign } from "node:crypto";
import { htmlPage, sendHtml, sendJson } from "./responses.js";

export const CLIENT_ID = "wrenfold-prod-redirect";
const ORGANISATION_SCOPE_PATH = "/auth/openidconnect/organization";
const TOKEN_LIFETIME_SECONDS = 3600;
const ISSUED_AT_LEEWAY_SECONDS = 172800;

export const IDENTITY_FAULTS = [
  "bad-signature",
  "wrong-iss",
  "wrong-aud",
  "wrong-nonce",
  "no-at-hash",
  "iat-ahead", // 48 h and one second ahead of now
  "expired",
  "empty-key-set",
  "key-set-500",
  "token-error",
  "two-keys-signer-second",
];

export const DEMO_USER = {
  sub: "demo-user-1",
  email: "demo.artist@example.test",
  name: "Demo Artist",
  organization: { id: "org-demo", name: "Demo Studio" },
};

/** A second member of the same organisation, for tests where users take turns. */
export const SECOND_USER = {
  sub: "demo-user-2",
  email: "second.artist@example.test",
  name: "Second Artist",
  organization: DEMO_USER.organization,
};

export const USERS = [DEMO_USER, SECOND_USER];

const base64url = (bytes) => Buffer.from(bytes).toString("base64url");
const sha256 = (text) => createHash("sha256").update(text, "utf8").digest();
const newSecret = () => base64url(randomBytes(24));

function makeSigningKey(kid) {
  const { privateKey, publicKey } = generateKeyPairSync("rsa", { modulusLength: 2048 });
  return { kid, privateKey, jwk: { ...publicKey.export({ format: "jwk" }), kid, alg: "RS256", use: "sig" } };
}

/**
 * The provider under `basePath` of the server at `origin()`; its redirect page hands the code on
 * to `scheme`://signin. `handle` answers its own requests and returns false for any other.
 */
export function createIdentityProvider({
  origin,
  basePath = "/idp",
  redirectPath = "/signin/complete",
  scheme = "quorvanewrenfold",
}) {
  const signer = makeSigningKey("fake-signer-1");
  const decoy = makeSigningKey("fake-decoy-0");
  const pendingCodes = new Map(); // code -> what the authorization request bound to it
  const issuedAccessTokens = new Map(); // access token -> the subject it was issued to
  const issuedIdTokens = [];
  let fault = null;
  // Consent is automatic: the next sign-in is this user's.
  let signingIn = DEMO_USER;

  const redirectUri = () => `${origin()}${redirectPath}`;

  function idToken(grant, accessToken) {
    const now = Math.floor(Date.now() / 1000);
    const claims = {
      iss: fault === "wrong-iss" ? `${origin()}/other` : origin(),
      aud: fault === "wrong-aud" ? "another-client" : CLIENT_ID,
      sub: grant.user.sub,
      exp: fault === "expired" ? now - 1 : now + TOKEN_LIFETIME_SECONDS,
      iat: fault === "iat-ahead" ? now + ISSUED_AT_LEEWAY_SECONDS + 1 : now,
      nonce: fault === "wrong-nonce" ? "not-the-nonce" : grant.nonce,
      email: grant.user.email,
      name: grant.user.name,
    };
    if (fault !== "no-at-hash") claims.at_hash = base64url(sha256(accessToken).subarray(0, 16));
    if (grant.scope.split(" ").some((scope) => scope.endsWith(ORGANISATION_SCOPE_PATH)))
      claims.organization = grant.user.organization;
    const header = { alg: "RS256", typ: "JWT", kid: signer.kid };
    const input = `${base64url(JSON.stringify(header))}.${base64url(JSON.stringify(claims))}`;
    const signature = sign("sha256", Buffer.from(input), signer.privateKey);
    if (fault === "bad-signature") signature[0] ^= 0xff;
    return `${input}.${base64url(signature)}`;
  }

  function authorize(response, query) {
    const refuse = (why) => sendHtml(response, 400, htmlPage("Sign-in refused", why));
    if (query.get("response_type") !== "code") return refuse("response_type must be code");
    if (query.get("client_id") !== CLIENT_ID) return refuse("unknown client");
    if (query.get("redirect_uri") !== redirectUri()) return refuse("redirect_uri is not registered");
    if (query.get("code_challenge_method") !== "S256" || !query.get("code_challenge"))
      return refuse("a PKCE S256 code challenge is required");
    if (!(query.get("scope") ?? "").split(" ").includes("openid")) return refuse("scope must hold openid");
    const code = newSecret();
    pendingCodes.set(code, {
      challenge: query.get("code_challenge"),
      nonce: query.get("nonce") ?? "",
      scope: query.get("scope") ?? "",
      redirectUri: query.get("redirect_uri"),
      user: signingIn,
    });
    // Consent is automatic: straight back to the site's redirect page.
    const target = new URL(redirectUri());
    target.searchParams.set("code", code);
    if (query.get("state")) target.searchParams.set("state", query.get("state"));
    response.writeHead(302, { Location: target.href, "Cache-Control": "no-store" }).end();
  }

  function token(response, form) {
    const error = (status, code, description) =>
      sendJson(response, status, { error: code, error_description: description });
    if (fault === "token-error") return error(400, "invalid_request", "the token request was refused");
    if (form.get("grant_type") !== "authorization_code")
      return error(400, "unsupported_grant_type", "authorization_code only");
    if (form.get("client_id") !== CLIENT_ID) return error(401, "invalid_client", "unknown client");
    const code = form.get("code") ?? "";
    const grant = pendingCodes.get(code);
    pendingCodes.delete(code); // single use, whatever the outcome
    if (!grant) return error(400, "invalid_grant", "unknown or used code");
    if (form.get("redirect_uri") !== grant.redirectUri) return error(400, "invalid_grant", "redirect_uri differs");
    const verifier = form.get("code_verifier") ?? "";
    if (base64url(sha256(verifier)) !== grant.challenge) return error(400, "invalid_grant", "PKCE verification failed");
    const accessToken = newSecret();
    issuedAccessTokens.set(accessToken, grant.user.sub);
    const signed = idToken(grant, accessToken);
    issuedIdTokens.push(signed);
    sendJson(
      response,
      200,
      {
        access_token: accessToken,
        expires_in: TOKEN_LIFETIME_SECONDS,
        id_token: signed,
        token_type: "Bearer",
      },
      { "Cache-Control": "no-store" },
    );
  }

  function keySet(response) {
    if (fault === "key-set-500") return sendJson(response, 500, { error: "server_error" });
    const keys =
      fault === "empty-key-set" ? [] : fault === "two-keys-signer-second" ? [decoy.jwk, signer.jwk] : [signer.jwk];
    sendJson(response, 200, { keys });
  }

  // The maker's site page that the provider redirects to: it hands code and state to the app.
  function redirectPage(response, query) {
    const handOff = new URL(`${scheme}://signin`);
    for (const key of ["code", "state"]) if (query.get(key) !== null) handOff.searchParams.set(key, query.get(key));
    sendHtml(
      response,
      200,
      htmlPage("Signing in to Wrenfold", "Returning to Wrenfold…", {
        refresh: handOff.href,
        link: { href: handOff.href, text: "Open Wrenfold" },
      }),
    );
  }

  return {
    redirectUri,
    isIssuedAccessToken: (value) => issuedAccessTokens.has(value),
    /** The subject an access token was issued to, or undefined for a token from elsewhere. */
    userOf: (value) => issuedAccessTokens.get(value),
    /** An access token as if a sign-in of `sub` had ended (for tests of signed-in calls). */
    issueAccessToken(sub = DEMO_USER.sub) {
      const value = newSecret();
      issuedAccessTokens.set(value, sub);
      return value;
    },
    /** Every token handed out so far, for tests that look for them where they must not be. */
    issuedTokens: () => ({ accessTokens: [...issuedAccessTokens.keys()], idTokens: [...issuedIdTokens] }),
    /** Makes the following sign-ins those of the user with subject `sub` (one of USERS). */
    setUser(sub) {
      const user = USERS.find((candidate) => candidate.sub === sub);
      if (!user) throw new Error(`unknown user ${sub}`);
      signingIn = user;
    },
    setFault(name) {
      if (name !== null && !IDENTITY_FAULTS.includes(name)) throw new Error(`unknown identity fault ${name}`);
      fault = name;
    },
    handle(method, url, body, response) {
      const path = url.pathname;
      if (path === redirectPath && method === "GET") return (redirectPage(response, url.searchParams), true);
      if (!path.startsWith(`${basePath}/`)) return false;
      const route = path.slice(basePath.length);
      if (route === "/user/oauth20/authz" && method === "GET") authorize(response, url.searchParams);
      else if (route === "/user/oauth20/token" && method === "POST")
        token(response, new URLSearchParams(body.toString("utf8")));
      else if (route === "/user/.well-known/jwks.json" && method === "GET") keySet(response);
      else if (route === "/user/oauth20/signout" && method === "GET")
        sendHtml(response, 200, htmlPage("Signed out", "You are signed out of your Quorvane account."));
      else return false;
      return true;
    },
  };
}

/** Where the build settings put the provider and the redirect page (paths on the fake's origin). */
export function identityPaths(buildSetting) {
  const pathOf = (key, fallback) => {
    try {
      return new URL(buildSetting(key) ?? "").pathname.replace(/\/+$/, "") || fallback;
    } catch {
      return fallback;
    }
  };
  return { basePath: pathOf("IDP_BASE", "/idp"), redirectPath: pathOf("IDP_REDIRECT_URL", "/signin/complete") };
}

/** A query or form text with sign-in secrets blanked, for request lines and the request log. */
export function withoutSecrets(text) {
  return text.replace(/((?:^|[?&])(?:code|code_verifier)=)[^&]*/g, "$1[hidden]");
}
