import assert from "node:assert/strict";
import { createHash, createPublicKey, randomBytes, verify } from "node:crypto";
import { after, before, beforeEach, describe, it } from "node:test";
import { startFakeServices } from "../server.js";

let services;
before(async () => {
  services = await startFakeServices({ quiet: true });
});
after(() => services.close());
beforeEach(() => services.setIdentityFault(null));

const b64url = (bytes) => Buffer.from(bytes).toString("base64url");
const sha256 = (text) => createHash("sha256").update(text).digest();
const ORG_SCOPE = "https://accounts.example.test/auth/openidconnect/organization";

/** Runs the authorization request; answers the redirect's code and everything the token step needs. */
async function authorize({ scope = `openid profile email ${ORG_SCOPE}`, state = "s1", nonce = "n0nce" } = {}) {
  const verifier = b64url(randomBytes(48));
  const redirectUri = `${services.url}/signin/complete`;
  const query = new URLSearchParams({
    response_type: "code",
    scope,
    client_id: "wrenfold-prod-redirect",
    redirect_uri: redirectUri,
    code_challenge: b64url(sha256(verifier)),
    code_challenge_method: "S256",
    nonce,
    state,
  });
  const answer = await fetch(`${services.url}/idp/user/oauth20/authz?${query}`, { redirect: "manual" });
  assert.equal(answer.status, 302);
  const location = new URL(answer.headers.get("location"));
  return { location, code: location.searchParams.get("code"), verifier, redirectUri };
}

async function exchange({ code, verifier, redirectUri }, overrides = {}) {
  const form = new URLSearchParams({
    grant_type: "authorization_code",
    client_id: "wrenfold-prod-redirect",
    code,
    redirect_uri: redirectUri,
    code_verifier: verifier,
    ...overrides,
  });
  const answer = await fetch(`${services.url}/idp/user/oauth20/token`, {
    method: "POST",
    headers: { "Content-Type": "application/x-www-form-urlencoded" },
    body: form,
  });
  return { status: answer.status, body: await answer.json() };
}

const keySet = async () => (await fetch(`${services.url}/idp/user/.well-known/jwks.json`)).json();

function decode(idToken) {
  const [header, claims] = idToken
    .split(".")
    .slice(0, 2)
    .map((part) => JSON.parse(Buffer.from(part, "base64url")));
  return { header, claims };
}

function signatureHolds(idToken, jwk) {
  const [header, claims, signature] = idToken.split(".");
  return verify(
    "sha256",
    Buffer.from(`${header}.${claims}`),
    createPublicKey({ key: jwk, format: "jwk" }),
    Buffer.from(signature, "base64url"),
  );
}

describe("identity provider", () => {
  it("signs in: code to the redirect page, which hands it to the app's scheme, then RS256 tokens", async () => {
    const grant = await authorize();
    assert.equal(`${grant.location.origin}${grant.location.pathname}`, grant.redirectUri);
    assert.equal(grant.location.searchParams.get("state"), "s1");

    const page = await (await fetch(grant.location)).text();
    const handOff = /http-equiv="refresh" content="0;url=([^"]+)"/.exec(page)[1].replaceAll("&amp;", "&");
    assert.equal(handOff, `quorvanewrenfold://signin?code=${grant.code}&state=s1`);

    const { status, body } = await exchange(grant);
    assert.equal(status, 200);
    assert.deepEqual(Object.keys(body), ["access_token", "expires_in", "id_token", "token_type"]);
    const { header, claims } = decode(body.id_token);
    const [key] = (await keySet()).keys;
    assert.equal(header.kid, key.kid);
    assert.ok(signatureHolds(body.id_token, key));
    assert.equal(claims.iss, services.url);
    assert.equal(claims.aud, "wrenfold-prod-redirect");
    assert.equal(claims.nonce, "n0nce");
    assert.equal(claims.at_hash, b64url(sha256(body.access_token).subarray(0, 16)));
    assert.deepEqual(claims.organization, { id: "org-demo", name: "Demo Studio" });
    assert.ok(claims.exp > claims.iat);

    const record = (token) =>
      fetch(`${services.url}/api/customers/v3/customers/${claims.sub}`, {
        headers: { Authorization: `Bearer ${token}` },
      });
    assert.equal((await record(body.access_token)).status, 200);
    assert.equal((await record("made-up")).status, 401);
  });

  it("sends no organisation without its scope, and keeps codes out of its request log", async () => {
    const grant = await authorize({ scope: "openid profile email" });
    const { body } = await exchange(grant);
    assert.equal(decode(body.id_token).claims.organization, undefined);
    const logged = JSON.stringify(services.requests);
    assert.ok(!logged.includes(grant.code) && !logged.includes(grant.verifier));
  });

  it("signs in the user the admin names, until another is named; its tokens stand for that user", async () => {
    const subjectOf = async () => decode((await exchange(await authorize())).body.id_token).claims.sub;
    const name = (user) =>
      fetch(`${services.url}/__admin/identity`, { method: "POST", body: JSON.stringify({ user }) });
    try {
      assert.equal(await subjectOf(), "demo-user-1");
      assert.equal((await name("demo-user-2")).status, 200);
      const grant = await authorize();
      const { body } = await exchange(grant);
      const { claims } = decode(body.id_token);
      assert.deepEqual(
        [claims.sub, claims.email, claims.organization.id],
        ["demo-user-2", "second.artist@example.test", "org-demo"],
      );
      assert.equal(await subjectOf(), "demo-user-2");
      // Naming a user mends no fault and sets none.
      services.setIdentityFault("wrong-aud");
      await name("demo-user-2");
      assert.notEqual(decode((await exchange(await authorize())).body.id_token).claims.aud, "wrenfold-prod-redirect");
      assert.throws(() => services.setSigningInUser("nobody"));
    } finally {
      services.setSigningInUser("demo-user-1");
    }
    assert.equal(await subjectOf(), "demo-user-1");
  });

  it("refuses a token request that does not match its authorization", async () => {
    const cases = [
      [{ grant_type: "refresh_token" }, 400, "unsupported_grant_type"],
      [{ client_id: "other" }, 401, "invalid_client"],
      [{ redirect_uri: "http://127.0.0.1:1/elsewhere" }, 400, "invalid_grant"],
      [{ code_verifier: "not-the-verifier" }, 400, "invalid_grant"],
    ];
    for (const [overrides, status, error] of cases) {
      const grant = await authorize();
      const answer = await exchange(grant, overrides);
      assert.deepEqual([answer.status, answer.body.error], [status, error], JSON.stringify(overrides));
    }
    const grant = await authorize();
    assert.equal((await exchange(grant)).status, 200);
    assert.equal((await exchange(grant)).body.error, "invalid_grant", "a code is good once");
  });

  it("refuses an authorization request for another client, redirect or without PKCE", async () => {
    const base = {
      response_type: "code",
      scope: "openid",
      client_id: "wrenfold-prod-redirect",
      redirect_uri: `${services.url}/signin/complete`,
      code_challenge: "x",
      code_challenge_method: "S256",
    };
    for (const change of [
      { client_id: "x" },
      { redirect_uri: "http://127.0.0.1:1/signin/complete" },
      { code_challenge_method: "plain" },
      { scope: "profile" },
    ]) {
      const answer = await fetch(
        `${services.url}/idp/user/oauth20/authz?${new URLSearchParams({ ...base, ...change })}`,
        { redirect: "manual" },
      );
      assert.equal(answer.status, 400, JSON.stringify(change));
    }
  });

  it("breaks one thing per fault switch", async () => {
    const now = Math.floor(Date.now() / 1000);
    const tokenCases = {
      "bad-signature": (token, keys) => assert.ok(!signatureHolds(token, keys[0])),
      "wrong-iss": (token) => assert.notEqual(decode(token).claims.iss, services.url),
      "wrong-aud": (token) => assert.notEqual(decode(token).claims.aud, "wrenfold-prod-redirect"),
      "wrong-nonce": (token) => assert.notEqual(decode(token).claims.nonce, "n0nce"),
      "no-at-hash": (token) => assert.equal(decode(token).claims.at_hash, undefined),
      "iat-ahead": (token) => assert.ok(decode(token).claims.iat >= now + 172801),
      expired: (token) => assert.ok(decode(token).claims.exp < Date.now() / 1000),
      "two-keys-signer-second": (token, keys) => {
        assert.equal(keys.length, 2);
        assert.ok(!signatureHolds(token, keys[0]) && signatureHolds(token, keys[1]));
        assert.equal(decode(token).header.kid, keys[1].kid);
      },
    };
    for (const [fault, check] of Object.entries(tokenCases)) {
      services.setIdentityFault(fault);
      const { body } = await exchange(await authorize());
      check(body.id_token, (await keySet()).keys);
    }
    services.setIdentityFault("empty-key-set");
    assert.deepEqual(await keySet(), { keys: [] });
    services.setIdentityFault("key-set-500");
    assert.equal((await fetch(`${services.url}/idp/user/.well-known/jwks.json`)).status, 500);
    services.setIdentityFault("token-error");
    const refused = await exchange(await authorize());
    assert.equal(refused.status, 400);
    assert.equal(refused.body.id_token, undefined);
    assert.throws(() => services.setIdentityFault("no-such-fault"));
  });
});
