// A signed-in session set by the tests, and the signed-out one.
import type { AuthValue } from "@/auth/AuthProvider";

export const signedOutAuth: AuthValue = {
  authn: null,
  userId: "",
  accessToken: "",
  isAuthProcessing: false,
  startLogin: async () => undefined,
  completeLogin: async () => undefined,
  startLogout: async () => undefined,
  completeLogout: async () => undefined,
  validateSession: async () => true,
  startLookup: null,
};

export const signedInAuth: AuthValue = {
  ...signedOutAuth,
  authn: {
    accessTokenResponse: { access_token: "test-token" },
    idToken: { sub: "user-1" },
    state: "MyState",
    authenticated: Date.now(),
  },
  userId: "user-1",
  accessToken: "test-token",
};
