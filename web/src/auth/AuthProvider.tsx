// The user's sign-in state for the whole front end: OpenID Connect through the system browser,
// the session kept encrypted in web storage, restored at start and re-checked on demand.
import { createContext, useCallback, useEffect, useMemo, useRef, useState, type ReactNode } from "react";
import { useLocation, useNavigate } from "react-router";
import { useSWRConfig } from "swr";
import { openExternal, useEvent } from "@/platform";
import { checkCustomer, type CustomerCheck } from "@/services/customers";
import { requireContext } from "@/state/requireContext";
import { signInCompletionOf } from "./deepLinks";
import { notifyCritical, SIGN_IN_FAILED, SIGN_IN_START_FAILED } from "./notify";
import type { OidcClient } from "./oidcClient";
import { getAccessToken, getUserId, hasValidTokens, type Authentication } from "./session";
import {
  readStoredSession,
  removeStoredSession,
  storePendingLogin,
  storeSession,
  takePendingLogin,
} from "./sessionStorage";

export type { Authentication } from "./session";

export interface AuthValue {
  /** The client of the last sign-in or sign-out operation; nobody outside reads it. */
  authenticator?: OidcClient | null;
  authn: Authentication | null;
  userId: string;
  accessToken: string;
  isAuthProcessing: boolean;
  startLogin: (state?: string) => Promise<void>;
  completeLogin: (code: string, state: string) => Promise<void>;
  startLogout: (state?: string) => Promise<void>;
  completeLogout: () => Promise<void>;
  /** True while the session holds (also when the service could not confirm it); false once it ended. */
  validateSession: () => Promise<boolean>;
  /**
   * The customer lookup that the start-up check made for the session it restored; the data loader
   * takes it as that session's first answer instead of asking the service again.
   */
  startLookup: StartLookup | null;
}

export interface StartLookup {
  authn: Authentication;
  check: CustomerCheck;
}

export const AuthContext = createContext<AuthValue | undefined>(undefined);

export const CALLBACK_ROUTES = ["/login/callback", "/logout/callback"];
const DEFAULT_STATE = "MyState";
const REPLACE = { replace: true } as const;

interface SessionView {
  authn: Authentication | null;
  userId: string;
  accessToken: string;
}
const SIGNED_OUT: SessionView = { authn: null, userId: "", accessToken: "" };

/**
 * Whether a session holds after its customer lookup. Only a token found run out, or refused by the
 * service, ends it: an outage of the customer service says nothing about the session, and the
 * screens that need the customer show their error view meanwhile.
 */
export const sessionHolds = (authn: Authentication, check: CustomerCheck | undefined): check is CustomerCheck =>
  hasValidTokens(authn) && check !== undefined && check.verdict !== "refused";

export function AuthProvider({ children }: { children?: ReactNode }) {
  const navigate = useNavigate();
  const { pathname } = useLocation();
  const [session, setSessionView] = useState<SessionView>(SIGNED_OUT);
  const [authenticator, setAuthenticator] = useState<OidcClient | null>(null);
  const [isAuthProcessing, setIsAuthProcessing] = useState(true);
  const [startLookup, setStartLookup] = useState<StartLookup | null>(null);
  // Listeners and stored-session writes need the session of now, not of their render.
  const current = useRef<Authentication | null>(null);
  // Counts every change of the session, so a slow check can tell that a newer session came in.
  const changes = useRef(0);
  const checkStarted = useRef(false);

  const setSession = useCallback((authn: Authentication) => {
    changes.current++;
    current.current = authn;
    setSessionView({ authn, userId: getUserId(authn), accessToken: getAccessToken(authn) });
  }, []);

  const clearSession = useCallback(() => {
    removeStoredSession();
    changes.current++;
    current.current = null;
    setSessionView(SIGNED_OUT);
    setStartLookup(null);
  }, []);

  // Signing out leaves nothing of the user in the request cache, and no answer still on its way
  // lands there later. It runs once the screens have let go of the user's keys, so that emptying
  // the cache asks only for what a signed-out screen shows.
  const { unload: emptyRequestCache } = useSWRConfig();
  const wasSignedIn = useRef(false);
  useEffect(() => {
    if (session.authn) wasSignedIn.current = true;
    else if (wasSignedIn.current) {
      wasSignedIn.current = false;
      emptyRequestCache();
    }
  }, [session.authn, emptyRequestCache]);

  // The client (and the token checks it carries) is loaded only when signing in or out.
  const newClient = useCallback(async () => {
    const { buildOidcClient } = await import("./oidcClient");
    const client = buildOidcClient();
    setAuthenticator(client);
    return client;
  }, []);

  useEffect(() => {
    if (checkStarted.current) return;
    checkStarted.current = true;
    void (async () => {
      console.log("Processing...", pathname);
      try {
        if (current.current || CALLBACK_ROUTES.includes(pathname)) return;
        const startedAt = changes.current;
        let stored: Authentication | null = null;
        try {
          stored = await readStoredSession();
        } catch (error) {
          console.error("Error getting session", error);
        }
        if (stored && hasValidTokens(stored)) {
          console.log("session exists");
          const userId = getUserId(stored);
          const token = getAccessToken(stored);
          const check = userId && token ? await checkCustomer(userId, token) : undefined;
          // A sign-in or sign-out that finished meanwhile is newer than the stored session.
          if (sessionHolds(stored, check) && changes.current === startedAt) {
            if (check?.verdict === "found") {
              console.log("valid session");
              console.log("userId", userId);
            } else console.log("Keeping the session while the customer service does not answer");
            setStartLookup({ authn: stored, check });
            setSession(stored);
          }
        }
      } catch (error) {
        console.error("Error initializing session", error);
      } finally {
        setIsAuthProcessing(false);
      }
    })();
  }, [pathname, setSession]);

  const startLogin = useCallback(
    async (state = DEFAULT_STATE) => {
      try {
        const client = await newClient();
        if (!client) throw new Error("Start: Authenticator is not initialized");
        const pending = await client.startLogin(state);
        storePendingLogin(pending);
        console.log("start login URL", pending.url);
        openExternal(pending.url).catch(() => undefined);
      } catch (error) {
        console.error("Error starting login", error);
        notifyCritical("Sign-in Error", SIGN_IN_START_FAILED);
        navigate("/", REPLACE);
        // The signed-out screen gives its buttons back.
        throw error;
      }
    },
    [navigate, newClient],
  );

  const completeLogin = useCallback(
    async (code: string, state: string) => {
      try {
        const client = await newClient();
        if (!client) throw new Error("Authenticator is not initialized");
        const pending = takePendingLogin();
        const authn = await client.completeAuthentication(pending, code, state);
        setSession(authn);
        void storeSession(authn, () => current.current === authn);
        console.log("Signin complete.");
        navigate("/?loginComplete=true", REPLACE);
      } catch (error) {
        console.error("Failed to complete signin:", error);
        notifyCritical("Sign-in Error", SIGN_IN_FAILED);
        navigate("/", REPLACE);
      }
    },
    [navigate, newClient, setSession],
  );

  const startLogout = useCallback(
    async (state = DEFAULT_STATE) => {
      try {
        const client = await newClient();
        if (!client) throw new Error("Authenticator is not initialized");
        const { url } = await client.startLogout(state);
        openExternal(url).catch(() => undefined);
      } catch (error) {
        console.error("Error starting logout", error);
        notifyCritical("Sign-out Error", "Unable to sign out. Please try again.");
      }
      // Signing out always ends signed out.
      clearSession();
      navigate("/", REPLACE);
    },
    [clearSession, navigate, newClient],
  );

  const completeLogout = useCallback(async () => {
    clearSession();
    navigate("/", REPLACE);
  }, [clearSession, navigate]);

  const validateSession = useCallback(async () => {
    const authn = current.current;
    if (!authn) return false;
    console.log("Validating session...");
    const userId = getUserId(authn);
    const token = getAccessToken(authn);
    const check = userId && token ? await checkCustomer(userId, token) : undefined;
    if (sessionHolds(authn, check)) return true;
    notifyCritical("Session Expired", "Your session has expired. Please sign in again.");
    clearSession();
    navigate("/", REPLACE);
    return false;
  }, [clearSession, navigate]);

  useEvent("deep-link://new-url", ({ payload }) => {
    const authn = current.current;
    if (authn && hasValidTokens(authn)) {
      console.log("Already logged in, ignoring deep link");
      return;
    }
    const completion = signInCompletionOf(payload);
    if (completion) void completeLogin(completion.code, completion.state);
  });

  // The native menu's "Sign Out" and Ctrl+Shift+Q.
  useEvent("user-sign-out", () => {
    if (current.current) void startLogout();
  });

  const value = useMemo<AuthValue>(
    () => ({
      authenticator,
      ...session,
      isAuthProcessing,
      startLogin,
      completeLogin,
      startLogout,
      completeLogout,
      validateSession,
      startLookup,
    }),
    [
      authenticator,
      session,
      isAuthProcessing,
      startLogin,
      completeLogin,
      startLogout,
      completeLogout,
      validateSession,
      startLookup,
    ],
  );
  return <AuthContext.Provider value={value}>{children}</AuthContext.Provider>;
}

export const useAuth = () => requireContext(AuthContext, "useAuth", "AuthProvider", "an");
