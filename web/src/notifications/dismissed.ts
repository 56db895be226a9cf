// The ids of dismissed notices, kept in web storage across starts and sign-ins.
import type { NotificationId } from "./types";

export const DISMISSED_KEY = "dismissedNotifications";

/**
 * The stored ids; absent, unreadable or not a list counts as none, so that one damaged value
 * cannot hide every notice for good.
 */
export function readDismissedIds(): NotificationId[] {
  const stored = window.localStorage.getItem(DISMISSED_KEY);
  if (stored === null) return [];
  try {
    const ids: unknown = JSON.parse(stored);
    if (Array.isArray(ids)) return ids.filter((id) => typeof id === "number" || typeof id === "string");
  } catch {
    // fall through: treated as empty
  }
  console.error("Ignoring unreadable dismissedNotifications");
  return [];
}

export function rememberDismissed(id: NotificationId): void {
  window.localStorage.setItem(DISMISSED_KEY, JSON.stringify([...readDismissedIds(), id]));
}
