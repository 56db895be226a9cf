// Sign-in state. This first form has no session store yet: nobody is signed in and signing in
// reports that it is not available; the OpenID Connect sign-in replaces it.
import { createContext, useMemo, type ReactNode } from "react";
import { requireContext } from "@/state/requireContext";

export interface Authentication {
  accessTokenResponse: Record<string, unknown>;
  idToken: Record<string, unknown>;
  state: string;
  authenticated: boolean;
}

export interface AuthValue {
  authn: Authentication | null;
  userId: string;
  accessToken: string;
  isAuthProcessing: boolean;
  startLogin: (state?: string) => Promise<void>;
  completeLogin: (code: string, state: string) => Promise<void>;
  startLogout: (state?: string) => Promise<void>;
  completeLogout: () => Promise<void>;
  validateSession: () => Promise<boolean>;
}

export const AuthContext = createContext<AuthValue | undefined>(undefined);

const unavailable = async () => {
  throw new Error("Sign-in is not available in this build");
};

export function AuthProvider({ children }: { children?: ReactNode }) {
  const value = useMemo<AuthValue>(
    () => ({
      authn: null,
      userId: "",
      accessToken: "",
      isAuthProcessing: false,
      startLogin: unavailable,
      completeLogin: unavailable,
      startLogout: async () => undefined,
      completeLogout: async () => undefined,
      validateSession: async () => false,
    }),
    [],
  );
  return <AuthContext.Provider value={value}>{children}</AuthContext.Provider>;
}

export const useAuth = () => requireContext(AuthContext, "useAuth", "AuthProvider", "an");
