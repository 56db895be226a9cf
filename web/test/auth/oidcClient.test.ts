// @vitest-environment node
// The OpenID Connect client against an in-process key pair: the authorization URL, the checks of
// the code exchange in their order, and the sign-out URL.
import { createHash } from "node:crypto";
import { overrideSettings } from "@/config/settings";
import { buildOidcClient, type PendingLogin } from "@/auth/oidcClient";
import { codeChallenge } from "@/auth/randomTexts";
import { hexToBytes } from "@/auth/sessionKey";
import {
  IDP,
  makeSigner,
  REDIRECT,
  stubServices,
  tokenResponse,
  useTestIdentitySettings,
  type Signer,
  type TokenOptions,
} from "./identityStub";

const NOW = Date.UTC(2026, 4, 1, 12, 0, 0);
const NOW_S = NOW / 1000;
let signer: Signer;
let other: Signer;

beforeAll(async () => {
  [signer, other] = await Promise.all([makeSigner("k-signer"), makeSigner("k-other")]);
});
beforeEach(() => {
  vi.useFakeTimers({ toFake: ["Date"] });
  vi.setSystemTime(NOW);
  useTestIdentitySettings();
  vi.spyOn(console, "log").mockImplementation(() => undefined);
});
afterEach(() => {
  vi.useRealTimers();
  vi.unstubAllGlobals();
  overrideSettings();
});

const client = () => buildOidcClient()!;

describe("startLogin", () => {
  it("makes the pending record and the authorization URL in the fixed parameter order", async () => {
    const pending = await client().startLogin("MyState");
    expect(pending.nonce).toMatch(/^[0-9a-z]{10}$/);
    expect(pending.codeVerifier).toMatch(/^[A-Za-z0-9\-._~]{64}$/);
    expect(pending.nonceIssuedAt).toBe(NOW);
    const url = new URL(pending.url);
    expect(`${url.origin}${url.pathname}`).toBe(`${IDP}/user/oauth20/authz`);
    expect([...url.searchParams]).toEqual([
      ["response_type", "code"],
      ["scope", `openid profile email ${IDP}/auth/openidconnect/organization`],
      ["client_id", "wrenfold-prod-redirect"],
      ["redirect_uri", REDIRECT],
      ["code_challenge", await codeChallenge(pending.codeVerifier)],
      ["code_challenge_method", "S256"],
      ["nonce", pending.nonce],
      ["state", "MyState"],
    ]);
    expect(console.log).toHaveBeenCalledWith("Redirect URL", REDIRECT);
  });

  it("computes the S256 challenge as Node's own hash does, and sends no state when it is empty", async () => {
    const verifier = "dBjftJeZ4CVP-mJ92K9ZrmdMMxCRP5hjA6ZfOh~._";
    expect(await codeChallenge(verifier)).toBe(createHash("sha256").update(verifier).digest("base64url"));
    expect(new URL((await client().startLogin("")).url).searchParams.has("state")).toBe(false);
  });

  it("builds no client without a usable identity provider", () => {
    useTestIdentitySettings({ idpBase: "" });
    expect(buildOidcClient()).toBeNull();
  });
});

describe("startLogout", () => {
  it.each([
    ["MyState", `${IDP}/user/oauth20/signout?client_id=wrenfold-prod-redirect&RelayState=MyState`],
    ["", `${IDP}/user/oauth20/signout?client_id=wrenfold-prod-redirect`],
  ])("state %j gives %s", async (state, url) => {
    expect(await client().startLogout(state)).toEqual({ url });
  });
});

describe("completeAuthentication", () => {
  const pending = (issuedAt = NOW - 1000): PendingLogin => ({
    url: `${IDP}/user/oauth20/authz`,
    nonce: "abc123xyz0",
    nonceIssuedAt: issuedAt,
    codeVerifier: "v".repeat(64),
  });

  interface Row {
    name: string;
    token?: Partial<TokenOptions> | "error-json";
    keys?: "signer" | "empty" | "500" | "other-then-signer" | "other";
    issuedAt?: number;
    error?: [string, string];
  }
  const rows: Row[] = [
    { name: "a valid sign-in" },
    {
      name: "nonce 300 s old",
      issuedAt: NOW - 300000,
      error: [
        "nonce_expired",
        "Getting response from the identity provider took too long, OpenID Connect nonce has expired",
      ],
    },
    { name: "nonce just under 300 s old", issuedAt: NOW - 299999 },
    {
      name: "token endpoint answers an error",
      token: "error-json",
      error: ["id_token_verification_failed", "ID token signature verification failed"],
    },
    {
      name: "key set answers 500",
      keys: "500",
      error: ["invalid_jwks_response", "Fetching signer keys failed with response status 500"],
    },
    { name: "empty key set", keys: "empty", error: ["empty_jwks_response", "No signer keys found"] },
    { name: "no key with the token's kid", keys: "other", error: ["empty_jwks_response", "No signer keys found"] },
    { name: "signer second, chosen by kid", keys: "other-then-signer" },
    { name: "no kid: the first key", keys: "signer", token: { kid: null } },
    {
      name: "no kid, signer second",
      keys: "other-then-signer",
      token: { kid: null },
      error: ["id_token_verification_failed", "ID token signature verification failed"],
    },
    {
      name: "signed by another key",
      token: { signer: undefined },
      error: ["id_token_verification_failed", "ID token signature verification failed"],
    },
    {
      name: "wrong nonce",
      token: { claims: { nonce: "other" } },
      error: ["nonce_mismatch", "invalid nonce in ID token received from the server"],
    },
    {
      name: "wrong issuer",
      token: { claims: { iss: `${IDP}/` } },
      error: ["invalid_id_token", `invalid iss, got ${IDP}/, expected ${IDP}`],
    },
    {
      name: "wrong audience",
      token: { claims: { aud: "other-client" } },
      error: ["invalid_id_token", "invalid aud, got other-client, expected wrenfold-prod-redirect"],
    },
    {
      name: "expired a second ago",
      token: { claims: { exp: NOW_S - 1 } },
      error: ["id_token_expired", "id token has expired, please check your clock"],
    },
    { name: "expires this second", token: { claims: { exp: NOW_S } } },
    { name: "issued 48 h ahead", token: { claims: { iat: NOW_S + 172800 } } },
    {
      name: "issued 48 h and 1 s ahead",
      token: { claims: { iat: NOW_S + 172801 } },
      error: ["id_token_issued_in_future", "id token issued timestamp is in the future, please check your clock"],
    },
    {
      name: "no at_hash",
      token: { claims: { at_hash: undefined } },
      error: ["invalid_access_token", "at_hash does not match"],
    },
    {
      name: "at_hash of another token",
      token: { response: { access_token: "swapped" } },
      error: ["invalid_access_token", "at_hash does not match"],
    },
  ];

  it.each(rows)("$name", async ({ token, keys = "signer", issuedAt, error }) => {
    const keySets = {
      signer: { status: 200, body: { keys: [signer.jwk] } },
      empty: { status: 200, body: { keys: [] } },
      "500": { status: 500, body: { error: "server_error" } },
      "other-then-signer": { status: 200, body: { keys: [other.jwk, signer.jwk] } },
      other: { status: 200, body: { keys: [other.jwk] } },
    };
    const forms: URLSearchParams[] = [];
    stubServices({
      token: (form) => {
        forms.push(form);
        if (token === "error-json") return { error: "invalid_grant", error_description: "bad code" };
        // "signer: undefined" signs with the other key under the published kid.
        const options = { signer, ...token } as TokenOptions;
        if (token && "signer" in token && token.signer === undefined) options.signer = { ...other, kid: signer.kid };
        return tokenResponse("abc123xyz0", options);
      },
      keys: () => keySets[keys],
      customer: () => 200,
    });
    const result = client().completeAuthentication(pending(issuedAt), "the-code", "MyState");
    if (error) {
      await expect(result).rejects.toMatchObject({ code: error[0], description: error[1] });
      return;
    }
    const authn = await result;
    expect(Object.keys(authn)).toEqual(["accessTokenResponse", "idToken", "state", "authenticated"]);
    expect(authn).toMatchObject({
      idToken: { sub: "user-7", nonce: "abc123xyz0" },
      state: "MyState",
      authenticated: NOW,
    });
    expect([...forms[0]]).toEqual([
      ["grant_type", "authorization_code"],
      ["client_id", "wrenfold-prod-redirect"],
      ["code", "the-code"],
      ["redirect_uri", REDIRECT],
      ["code_verifier", "v".repeat(64)],
    ]);
  });

  it("never asks the provider once the nonce has expired", async () => {
    const seen = stubServices({
      token: () => ({}),
      keys: () => ({ status: 200, body: { keys: [] } }),
      customer: () => 200,
    });
    await expect(client().completeAuthentication(pending(NOW - 400000), "c", "s")).rejects.toMatchObject({
      code: "nonce_expired",
    });
    expect(seen).toEqual([]);
  });
});

describe("session key", () => {
  it.each([
    ["0a1B", [10, 27]],
    ["", []],
  ])("%j reads as bytes", (hex, bytes) => expect(hexToBytes(hex)).toEqual(bytes));
  it.each([
    ["abc", "Hex string must have an even length"],
    ["zz", "Hex string holds a character that is not a hex digit"],
  ])("%j fails", (hex, message) => expect(() => hexToBytes(hex)).toThrow(message));
});
