// AuthProvider on the platform fake: sign-in through an opened URL, the stored session at start,
// sign-out, session checks and the callback routes.
import { act, screen, waitFor } from "@testing-library/react";
import useSWR, { SWRConfig } from "swr";
import { AuthProvider, useAuth, type AuthValue } from "@/auth/AuthProvider";
import { LoginCallbackPage, LogoutCallbackPage } from "@/auth/CallbackPages";
import { signInCompletionOf } from "@/auth/deepLinks";
import { sessionJson, type Authentication } from "@/auth/session";
import { hexToBytes } from "@/auth/sessionKey";
import { overrideSettings } from "@/config/settings";
import { requestCacheOptions } from "@/layout/requestCache";
import { AppDataLoader, useCustomerRetryOnNavigation } from "@/preferences/AppDataLoader";
import { UserFamily, userKey } from "@/services/cacheKeys";
import { StoreProvider, type StoreState } from "@/state/store";
import { fakeBridge } from "@/platform";
import { renderAt } from "../render";
import {
  DATA_KEY,
  IDP,
  makeSigner,
  stubServices,
  tokenResponse,
  useTestIdentitySettings,
  USER,
  type Signer,
} from "./identityStub";

const CODE = "CODE-SECRET-4711";
const ACCESS = "ACCESS-SECRET-0815";
const SIGN_IN_URL = `quorvanewrenfold://signin?code=${CODE}&state=MyState`;
let signer: Signer;
let latest: AuthValue;
let customerStatus: number | "unreachable";
let consoleLines: unknown[][];
let requests: Array<{ url: string }>;

beforeAll(async () => {
  signer = await makeSigner("k1");
});

// The fake's cipher: reversible, bound to the key, refusing anything else as the core does.
const keyTag = (key: number[]) => key.map((b) => b.toString(16).padStart(2, "0")).join("");
function installCipher() {
  const bridge = fakeBridge();
  bridge.answer("encrypt", (args: unknown) => {
    const { data, key } = args as { data: string; key: number[] };
    if (key.length !== 32) throw "Key must be exactly 32 bytes for AES-256-GCM.";
    return `${keyTag(key)}-${Buffer.from(data).toString("hex")}`;
  });
  bridge.answer("decrypt", (args: unknown) => {
    const { data, key } = args as { data: string; key: number[] };
    const [tag, body] = data.split("-");
    if (body === undefined) throw "Invalid encrypted data format";
    if (tag !== keyTag(key)) throw "aead::Error";
    return Buffer.from(body, "hex").toString("utf8");
  });
  bridge.answer("plugin:shell|open", null);
}
const storedText = (authn: Authentication) =>
  `${keyTag(hexToBytes(DATA_KEY))}-${Buffer.from(sessionJson(authn)).toString("hex")}`;

function Probe() {
  latest = useAuth();
  return (
    <output data-testid="auth">
      {latest.isAuthProcessing ? "checking" : latest.authn ? `in:${latest.userId}` : "out"}
    </output>
  );
}

function start(route = "/", page = <Probe />) {
  const view = renderAt(<AuthProvider>{page}</AuthProvider>, route);
  return { ...view, state: () => screen.getByTestId("auth").textContent };
}

const notifications = () =>
  fakeBridge()
    .emitted.filter((e) => e.event === "new-notification")
    .map((e) => e.payload);
const logged = (text: string) => consoleLines.some((args) => args.includes(text));
const waitForListeners = () => waitFor(() => expect(fakeBridge().listenerCount("deep-link://new-url")).toBe(1));

function session(overrides: Partial<Authentication> = {}, expiresIn: number | null = 3600): Authentication {
  const now = Date.now();
  return {
    accessTokenResponse: {
      access_token: ACCESS,
      ...(expiresIn === null ? {} : { expires_in: expiresIn }),
      id_token: "x.y.z",
    },
    idToken: { sub: USER, exp: Math.floor(now / 1000) + 3600 },
    state: "MyState",
    authenticated: now,
    ...overrides,
  };
}

beforeEach(() => {
  useTestIdentitySettings();
  installCipher();
  customerStatus = 200;
  consoleLines = [];
  for (const method of ["log", "error"] as const)
    vi.spyOn(console, method).mockImplementation((...args: unknown[]) => void consoleLines.push(args));
  requests = stubServices({
    // A code other than CODE comes back with a token for another sign-in.
    token: (form) =>
      tokenResponse(lastNonce, {
        signer,
        accessToken: ACCESS,
        claims: form.get("code") === CODE ? {} : { nonce: "x" },
      }),
    keys: () => ({ status: 200, body: { keys: [signer.jwk] } }),
    customer: (token) => (customerStatus === "unreachable" ? "unreachable" : token === ACCESS ? customerStatus : 401),
  });
});
afterEach(() => {
  vi.unstubAllGlobals();
  overrideSettings();
});

// startLogin's pending record is taken out of storage before the token request; keep its nonce.
let lastNonce = "";
async function beginSignIn() {
  await act(() => latest.startLogin());
  lastNonce = JSON.parse(localStorage.getItem("startLoginState")!).nonce;
}

describe("signing in through the system browser", () => {
  it("opens the provider, completes from the opened URL, stores the session and never logs a secret", async () => {
    const app = start();
    await waitFor(() => expect(app.state()).toBe("out"));
    await waitForListeners();
    await beginSignIn();
    const [open] = fakeBridge().callsOf("plugin:shell|open");
    expect(String(open.args && (open.args as { path: string }).path)).toMatch(
      `${IDP}/user/oauth20/authz?response_type=code&`,
    );
    expect(logged("start login URL")).toBe(true);

    act(() => fakeBridge().fire("deep-link://new-url", [SIGN_IN_URL]));
    await waitFor(() => expect(app.state()).toBe(`in:${USER}`));
    expect(app.where()).toBe("/?loginComplete=true");
    // The sign-in page stays out of the back history.
    expect(app.router.state.historyAction).toBe("REPLACE");
    expect(localStorage.getItem("startLoginState")).toBeNull();
    await waitFor(() => expect(localStorage.getItem("zqvsession")).toMatch(/^[0-9a-f]+-[0-9a-f]+$/));
    const stored = JSON.parse(
      (await fakeBridge().invoke("decrypt", {
        data: localStorage.getItem("zqvsession")!,
        key: hexToBytes(DATA_KEY),
      })) as string,
    );
    expect(Object.keys(stored)).toEqual(["accessTokenResponse", "idToken", "state", "authenticated"]);
    expect(latest.accessToken).toBe(ACCESS);
    expect(logged("Signin complete.")).toBe(true);

    // Once signed in, opened URLs are ignored.
    act(() => fakeBridge().fire("deep-link://new-url", [SIGN_IN_URL]));
    expect(logged("Already logged in, ignoring deep link")).toBe(true);

    const idToken = (latest.authn!.accessTokenResponse.id_token as string).split(".")[2];
    const printed = JSON.stringify(consoleLines.map((args) => args.map(String)));
    for (const secret of [CODE, ACCESS, idToken]) expect(printed).not.toContain(secret);
    expect(notifications()).toEqual([]);
  });

  it("lets only one of two opened URLs complete: the second finds no pending record", async () => {
    const app = start();
    await waitForListeners();
    await beginSignIn();
    act(() => {
      fakeBridge().fire("deep-link://new-url", [SIGN_IN_URL]);
      fakeBridge().fire("deep-link://new-url", [SIGN_IN_URL]);
    });
    await waitFor(() => expect(app.state()).toBe(`in:${USER}`));
    await waitFor(() => expect(notifications()).toHaveLength(1));
    expect(notifications()[0]).toEqual({
      title: "Sign-in Error",
      description: "An error occurred during the sign-in process. Please try again.",
      type: "critical",
    });
    expect(fetch).toHaveBeenCalledTimes(2); // the token request and the key set, once
  });

  it("ends a failed completion signed out on '/', with the record gone and the error only in the console", async () => {
    const app = start("/assets");
    await waitForListeners();
    await beginSignIn();
    act(() => fakeBridge().fire("deep-link://new-url", ["quorvanewrenfold://signin?code=WRONG&state=MyState"]));
    await waitFor(() => expect(notifications()).toHaveLength(1));
    expect(app.state()).toBe("out");
    expect(app.where()).toBe("/");
    expect(localStorage.getItem("startLoginState")).toBeNull();
    expect(consoleLines.find((args) => args[0] === "Failed to complete signin:")?.[1]).toMatchObject({
      code: "nonce_mismatch",
    });
  });

  it("reports a sign-in that cannot start, with two blanks, and lets the caller restore its buttons", async () => {
    useTestIdentitySettings({ idpBase: "" });
    start("/assets");
    await waitForListeners();
    await act(() => expect(latest.startLogin()).rejects.toThrow("Start: Authenticator is not initialized"));
    expect(notifications()).toEqual([
      {
        title: "Sign-in Error",
        description: "An error occurred during the sign-in process.  Please try again.",
        type: "critical",
      },
    ]);
    expect(localStorage.getItem("startLoginState")).toBeNull();
  });

  it("starts a code exchange when the current session's access token has run out", async () => {
    vi.useFakeTimers({ toFake: ["Date"] });
    try {
      const app = start();
      await waitForListeners();
      await beginSignIn();
      act(() => fakeBridge().fire("deep-link://new-url", [SIGN_IN_URL]));
      await waitFor(() => expect(app.state()).toBe(`in:${USER}`));
      vi.setSystemTime(Date.now() + 3600 * 1000);
      await beginSignIn();
      act(() => fakeBridge().fire("deep-link://new-url", [SIGN_IN_URL]));
      await waitFor(() => expect(consoleLines.filter((args) => args[0] === "Signin complete.")).toHaveLength(2));
      expect(logged("Already logged in, ignoring deep link")).toBe(false);
    } finally {
      vi.useRealTimers();
    }
  });

  it("keeps the session for this run only when it cannot be stored (odd-length key)", async () => {
    useTestIdentitySettings({ dataKey: DATA_KEY.slice(1) });
    const app = start();
    await waitForListeners();
    await beginSignIn();
    act(() => fakeBridge().fire("deep-link://new-url", [SIGN_IN_URL]));
    await waitFor(() => expect(app.state()).toBe(`in:${USER}`));
    await waitFor(() => expect(logged("Error encrypting session")).toBe(true));
    expect(localStorage.getItem("zqvsession")).toBeNull();
  });
});

describe("storing the session", () => {
  it("stores nothing when the user signs out while the session is being encrypted", async () => {
    const bridge = fakeBridge();
    const app = start();
    await waitForListeners();
    await beginSignIn();
    let releaseEncryption!: () => void;
    const held = new Promise<void>((resolve) => (releaseEncryption = resolve));
    let encrypting!: () => void;
    const asked = new Promise<void>((resolve) => (encrypting = resolve));
    bridge.answer("encrypt", async (args: unknown) => {
      encrypting();
      await held;
      const { data, key } = args as { data: string; key: number[] };
      return `${keyTag(key)}-${Buffer.from(data).toString("hex")}`;
    });
    act(() => bridge.fire("deep-link://new-url", [SIGN_IN_URL]));
    await waitFor(() => expect(app.state()).toBe(`in:${USER}`));
    await asked;
    await act(() => latest.startLogout());
    await act(async () => releaseEncryption());
    // The fake answers through promises only: one task later the store has decided.
    await act(() => new Promise((resolve) => setTimeout(resolve, 0)));
    expect(app.state()).toBe("out");
    expect(localStorage.getItem("zqvsession")).toBeNull();
  });
});

describe("opened-URL lists", () => {
  it.each([
    [
      "the complete second of two",
      ["quorvanewrenfold://signin?code=a", "quorvanewrenfold://signin?code=b&state=s"],
      { code: "b", state: "s" },
    ],
    ["another host is skipped", ["quorvanewrenfold://other?code=a&state=s"], null],
    ["an empty code", ["quorvanewrenfold://signin?code=&state=s"], null],
    ["not a list", "quorvanewrenfold://signin?code=a&state=s", null],
    ["a URL that does not parse ends the list", ["::not a url", "quorvanewrenfold://signin?code=a&state=s"], null],
  ])("%s", (_name, payload, expected) => {
    vi.spyOn(console, "log").mockImplementation(() => undefined);
    expect(signInCompletionOf(payload)).toEqual(expected);
  });

  it("logs an incomplete sign-in URL without its query, and a broken list as an error", () => {
    signInCompletionOf(["quorvanewrenfold://signin?code=a"]);
    expect(console.log).toHaveBeenCalledWith(
      "Missing required parameters: code or state in",
      "quorvanewrenfold://signin",
    );
    signInCompletionOf([42]);
    expect(consoleLines.some((args) => args[0] === "Error processing deep link URLs:")).toBe(true);
  });
});

describe("the stored session at start", () => {
  it("restores a valid session once the customer record comes back", async () => {
    localStorage.setItem("zqvsession", storedText(session()));
    const app = start();
    expect(app.state()).toBe("checking");
    await waitFor(() => expect(app.state()).toBe(`in:${USER}`));
    expect(["Processing...", "session exists", "valid session", "userId"].every(logged)).toBe(true);
  });

  it("restores a session whose one-hour access token was issued 59 minutes ago", async () => {
    localStorage.setItem("zqvsession", storedText(session({ authenticated: Date.now() - 59 * 60 * 1000 })));
    const app = start();
    await waitFor(() => expect(app.state()).toBe(`in:${USER}`));
  });

  it.each([
    [
      "an access token that ran out a second ago",
      () => storedText(session({ authenticated: Date.now() - 3601 * 1000 })),
    ],
    ["no expires_in", () => storedText(session({}, null))],
    [
      "an expired ID token",
      () => storedText(session({ idToken: { sub: USER, exp: Math.floor(Date.now() / 1000) - 1 } })),
    ],
    ["garbage", () => "not ours at all"],
    ["another key", () => `${"ab".repeat(32)}-${Buffer.from(sessionJson(session())).toString("hex")}`],
    ["a truncated text", () => storedText(session()).slice(0, 90)],
    [
      "a JSON text that is no session",
      () => `${keyTag(hexToBytes(DATA_KEY))}-${Buffer.from('{"a":1}').toString("hex")}`,
    ],
  ])("ends signed out, silently, with the text in place: %s", async (_name, text) => {
    const stored = text();
    localStorage.setItem("zqvsession", stored);
    const app = start();
    await waitFor(() => expect(app.state()).toBe("out"));
    expect(localStorage.getItem("zqvsession")).toBe(stored);
    expect(notifications()).toEqual([]);
  });

  it.each<[string, number | "unreachable", string]>([
    ["401", 401, "out"],
    ["403", 403, "out"],
    ["503", 503, `in:${USER}`],
    ["a dropped connection", "unreachable", `in:${USER}`],
  ])("a customer lookup at start that ends in %s: %s, with the text in place", async (_, status, after) => {
    customerStatus = status;
    const stored = storedText(session());
    localStorage.setItem("zqvsession", stored);
    const app = start();
    await waitFor(() => expect(app.state()).not.toBe("checking"));
    expect(app.state()).toBe(after);
    expect(localStorage.getItem("zqvsession")).toBe(stored);
    expect(notifications()).toEqual([]);
  });

  it("keeps a sign-in that completes while the stored session is being checked", async () => {
    const OLD = "user-from-before";
    localStorage.setItem("zqvsession", storedText(session({ idToken: { sub: OLD, exp: Date.now() / 1000 + 3600 } })));
    const stubbed = globalThis.fetch;
    let releaseCheck!: () => void;
    const held = new Promise<void>((resolve) => (releaseCheck = resolve));
    let checkAsked!: () => void;
    const checking = new Promise<void>((resolve) => (checkAsked = resolve));
    vi.stubGlobal("fetch", async (input: RequestInfo | URL, init?: RequestInit) => {
      if (String(input).endsWith(`/customers/${OLD}`)) {
        checkAsked();
        await held;
      }
      return stubbed(input, init);
    });
    const app = start();
    await checking;
    await waitForListeners();
    await beginSignIn();
    act(() => fakeBridge().fire("deep-link://new-url", [SIGN_IN_URL]));
    await waitFor(() => expect(latest.userId).toBe(USER));
    releaseCheck();
    await waitFor(() => expect(latest.isAuthProcessing).toBe(false));
    expect(app.state()).toBe(`in:${USER}`);
  });

  it("skips the check on the callback routes", async () => {
    localStorage.setItem("zqvsession", storedText(session()));
    start("/logout/callback");
    await waitFor(() => expect(latest.isAuthProcessing).toBe(false));
    expect(fakeBridge().callsOf("decrypt")).toEqual([]);
  });
});

describe("the customer record at start", () => {
  let loaded: StoreState = {};
  // The start-up check and the data loader on the program's request cache (its retries made short).
  function startWithLoader() {
    renderAt(
      <SWRConfig value={{ ...requestCacheOptions, errorRetryInterval: 20 }}>
        <AuthProvider>
          <AppDataLoader initialState={{}}>
            {(state) => {
              loaded = state;
              return <Probe />;
            }}
          </AppDataLoader>
        </AuthProvider>
      </SWRConfig>,
    );
    return () => screen.getByTestId("auth").textContent;
  }
  const customerRequests = () => requests.filter(({ url }) => url.includes("/customers/")).length;

  it("after an outage, is asked for again when the user moves to another page", async () => {
    function RetryOnNavigation() {
      useCustomerRetryOnNavigation();
      return null;
    }
    customerStatus = 503;
    localStorage.setItem("zqvsession", storedText(session()));
    // The cache's own next try lies far off here: only the move asks again.
    const app = renderAt(
      <SWRConfig value={{ ...requestCacheOptions, errorRetryInterval: 600_000 }}>
        <AuthProvider>
          <AppDataLoader initialState={{}}>
            {(state) => {
              loaded = state;
              return (
                <StoreProvider initialState={state}>
                  <RetryOnNavigation />
                </StoreProvider>
              );
            }}
          </AppDataLoader>
        </AuthProvider>
      </SWRConfig>,
    );
    await waitFor(() => expect(loaded.loaded).toMatchObject({ user: true }));
    expect(customerRequests()).toBe(1);
    customerStatus = 200;
    await act(() => app.router.navigate("/assets"));
    await waitFor(() => expect(loaded.user).toEqual({ id: USER }));
    expect(customerRequests()).toBe(2);
  });

  it("is asked for once, for the check and the loader alike", async () => {
    localStorage.setItem("zqvsession", storedText(session()));
    const state = startWithLoader();
    await waitFor(() => expect(loaded.user).toEqual({ id: USER }));
    expect(state()).toBe(`in:${USER}`);
    expect(loaded.loaded).toMatchObject({ user: true });
    expect(customerRequests()).toBe(1);
  });

  it("after an outage at start, is asked for again until the service answers, in the same session", async () => {
    customerStatus = 503;
    localStorage.setItem("zqvsession", storedText(session()));
    const state = startWithLoader();
    await waitFor(() => expect(loaded.loaded).toMatchObject({ user: true }));
    expect(state()).toBe(`in:${USER}`);
    expect(loaded.user).toBeUndefined();
    const restored = latest.authn;
    customerStatus = 200;
    await waitFor(() => expect(loaded.user).toEqual({ id: USER }));
    expect(latest.authn).toBe(restored);
  });
});

describe("signing out and session checks", () => {
  async function signedIn(route = "/assets") {
    localStorage.setItem("zqvsession", storedText(session()));
    const app = start(route);
    await waitFor(() => expect(app.state()).toBe(`in:${USER}`));
    await waitFor(() => expect(fakeBridge().listenerCount("user-sign-out")).toBe(1));
    return app;
  }
  const opened = () =>
    fakeBridge()
      .callsOf("plugin:shell|open")
      .map((call) => (call.args as { path: string }).path);

  it.each([
    ["MyState", `${IDP}/user/oauth20/signout?client_id=wrenfold-prod-redirect&RelayState=MyState`],
    ["", `${IDP}/user/oauth20/signout?client_id=wrenfold-prod-redirect`],
  ])("startLogout(%j) opens the sign-out page and ends signed out on '/'", async (state, url) => {
    const app = await signedIn();
    await act(() => latest.startLogout(state));
    expect(opened()).toEqual([url]);
    expect(app.state()).toBe("out");
    expect(app.where()).toBe("/");
    expect(app.router.state.historyAction).toBe("REPLACE");
    expect(localStorage.getItem("zqvsession")).toBeNull();
  });

  it("signing out leaves nothing of the user in the request cache, not even an answer still on its way", async () => {
    const cache = new Map();
    let answerLate!: (value: string[]) => void;
    const late = new Promise<string[]>((resolve) => (answerLate = resolve));
    function UserData() {
      const { userId, accessToken } = useAuth();
      useSWR(userId ? userKey(UserFamily.favourites, userId, accessToken, "") : null, async () => ["favourite"]);
      useSWR(userId ? userKey(UserFamily.favouritesMap, userId, accessToken) : null, () => late);
      return <Probe />;
    }
    localStorage.setItem("zqvsession", storedText(session()));
    // The program's request cache sits around the provider.
    renderAt(
      <SWRConfig value={{ provider: () => cache }}>
        <AuthProvider>
          <UserData />
        </AuthProvider>
      </SWRConfig>,
      "/assets",
    );
    const state = () => screen.getByTestId("auth").textContent;
    await waitFor(() => expect(state()).toBe(`in:${USER}`));
    await waitFor(() => expect(JSON.stringify([...cache.values()])).toContain("favourite"));
    await act(() => latest.startLogout());
    await act(async () => answerLate(["late"]));
    expect(state()).toBe("out");
    expect(JSON.stringify([...cache.keys(), ...cache.values()])).not.toMatch(new RegExp(`${USER}|favourite|late`));
    // Nor the customer record that the start-up check read.
    expect(latest.startLookup).toBeNull();
  });

  it("signs out on the menu's user-sign-out only while signed in", async () => {
    const app = await signedIn();
    act(() => fakeBridge().fire("user-sign-out"));
    await waitFor(() => expect(app.state()).toBe("out"));
    act(() => fakeBridge().fire("user-sign-out"));
    expect(opened()).toHaveLength(1);
  });

  it("validateSession keeps a good session and ends an expired one with a notice", async () => {
    const app = await signedIn();
    await act(async () => expect(await latest.validateSession()).toBe(true));
    customerStatus = 401;
    await act(async () => expect(await latest.validateSession()).toBe(false));
    expect(notifications()).toEqual([
      { title: "Session Expired", description: "Your session has expired. Please sign in again.", type: "critical" },
    ]);
    expect(app.state()).toBe("out");
    expect(app.where()).toBe("/");
    expect(app.router.state.historyAction).toBe("REPLACE");
    expect(localStorage.getItem("zqvsession")).toBeNull();
  });

  it.each<[string, number | "unreachable", "kept" | "ended"]>([
    ["an outage", 503, "kept"],
    ["a server error", 500, "kept"],
    ["no such record", 404, "kept"],
    ["a dropped connection", "unreachable", "kept"],
    ["a refused token", 401, "ended"],
    ["a forbidden token", 403, "ended"],
  ])("validateSession after %s (%s): the session is %s", async (_name, status, outcome) => {
    const app = await signedIn("/favorites");
    const stored = localStorage.getItem("zqvsession");
    customerStatus = status;
    await act(async () => expect(await latest.validateSession()).toBe(outcome === "kept"));
    if (outcome === "kept") {
      expect(notifications()).toEqual([]);
      expect(app.state()).toBe(`in:${USER}`);
      expect(app.where()).toBe("/favorites");
      expect(localStorage.getItem("zqvsession")).toBe(stored);
    } else {
      expect(notifications()).toEqual([expect.objectContaining({ title: "Session Expired" })]);
      expect(app.state()).toBe("out");
      expect(localStorage.getItem("zqvsession")).toBeNull();
    }
  });

  it("the logout callback route clears the session", async () => {
    localStorage.setItem("zqvsession", "anything");
    const app = start(
      "/logout/callback",
      <>
        <Probe />
        <LogoutCallbackPage />
      </>,
    );
    await waitFor(() => expect(app.where()).toBe("/"));
    expect(app.router.state.historyAction).toBe("REPLACE");
    expect(screen.getByText("Signing out...")).toBeInTheDocument();
    expect(localStorage.getItem("zqvsession")).toBeNull();
  });

  it("the login callback route without parameters only shows its text", async () => {
    start(
      "/login/callback",
      <>
        <Probe />
        <LoginCallbackPage />
      </>,
    );
    expect(screen.getByText("Signing in...")).toBeInTheDocument();
    await waitFor(() => expect(latest.isAuthProcessing).toBe(false));
    expect(logged("Signing in....")).toBe(true);
    expect(fetch).not.toHaveBeenCalled();
    expect(notifications()).toEqual([]);
  });
});
