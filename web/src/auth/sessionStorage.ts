// Web-storage keys of sign-in: the pending login record in the clear, the session encrypted.
import { decrypt, encrypt } from "@/platform";
import type { PendingLogin } from "./oidcClient";
import { parseSession, sessionJson, type Authentication } from "./session";
import { sessionKey } from "./sessionKey";

export const PENDING_LOGIN_KEY = "startLoginState";
export const SESSION_STORAGE_KEY = "zqvsession";

export function storePendingLogin(pending: PendingLogin): void {
  localStorage.setItem(PENDING_LOGIN_KEY, JSON.stringify(pending));
}

/** Takes the pending login record out of storage: a second completion with it finds none. */
export function takePendingLogin(): PendingLogin {
  const stored = localStorage.getItem(PENDING_LOGIN_KEY);
  if (stored === null) throw new Error("Login state is not stored");
  localStorage.removeItem(PENDING_LOGIN_KEY);
  return JSON.parse(stored) as PendingLogin;
}

/** The stored session, or null when none is stored; throws when the stored text is not ours. */
export async function readStoredSession(): Promise<Authentication | null> {
  const stored = localStorage.getItem(SESSION_STORAGE_KEY);
  if (stored === null) return null;
  return parseSession(await decrypt(stored, sessionKey()));
}

/** Encrypts and stores the session unless `stillCurrent` says it was replaced or cleared meanwhile. */
export async function storeSession(authn: Authentication, stillCurrent: () => boolean): Promise<void> {
  try {
    const text = await encrypt(sessionJson(authn), sessionKey());
    if (stillCurrent()) localStorage.setItem(SESSION_STORAGE_KEY, text);
  } catch (error) {
    console.error("Error encrypting session", error);
  }
}

export const removeStoredSession = () => localStorage.removeItem(SESSION_STORAGE_KEY);
