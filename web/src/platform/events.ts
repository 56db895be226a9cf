// Every event that crosses the bridge, by name, with the payload its sender puts in it. Native
// payloads are still checked where they are used: these types are what the checks narrow to.
import type {
  AssetEventPayload,
  ExternalUrlPayload,
  InstallCompletePayload,
  ManifestsLoadedPayload,
  Preferences,
} from "./records";

/** The native side's list of the events it sends, in its order; a test holds the two lists equal. */
export const NATIVE_EVENT_NAMES = [
  "download-progress",
  "download-complete",
  "install-error",
  "install-complete",
  "manifests-loaded",
  "snapshot_ready",
  "application-update",
  "deep-link://new-url",
  "host-connected",
  "host-disconnected",
  "host-connected-timeout",
  "message-received",
  "connection-closed",
  "open-preferences",
  "user-sign-out",
  "open-external-url",
  "check-for-updates",
  "open-about-modal",
] as const;
export type NativeEventName = (typeof NATIVE_EVENT_NAMES)[number];

/** Events the native side sends. Text payloads arrive as JSON strings ("{}" stays a string). */
export interface NativeEvents {
  "download-progress": AssetEventPayload;
  "download-complete": AssetEventPayload;
  "install-error": AssetEventPayload;
  "install-complete": InstallCompletePayload;
  "manifests-loaded": ManifestsLoadedPayload;
  /** The stored snapshot file's path, checked by the snapshot loader. */
  snapshot_ready: unknown;
  /** The maker's notice document as the update host sent it. */
  "application-update": { notifications?: unknown } | null;
  /** The URLs the program was opened with. */
  "deep-link://new-url": unknown;
  "host-connected": string;
  "host-disconnected": string | null;
  "host-connected-timeout": string;
  "message-received": string;
  "connection-closed": string;
  /** Null from the menu; the page's own senders pass the stored preferences. */
  "open-preferences": Preferences | null;
  "user-sign-out": null;
  "open-external-url": ExternalUrlPayload;
  "check-for-updates": null;
  "open-about-modal": null;
}

/** What any sender on the page may put in "new-notification"; the notification list checks it. */
export interface NewNotificationPayload {
  title?: unknown;
  description?: unknown;
  type?: unknown;
}

/** Events the page sends to itself. */
export interface PageEvents {
  "new-notification": NewNotificationPayload | null;
  "clear-notifications": null;
  "open-initial-setup": null;
  "save-preferences": Preferences;
  "update-preference": Partial<Preferences>;
  "preferences-loaded": Preferences;
  "preferences-saved": Preferences;
}

export type EventPayloads = NativeEvents & PageEvents;
export type EventName = keyof EventPayloads;

// The native list and the payload table name the same events; a name in one only fails to compile.
type SameNames<A, B> = [A] extends [B] ? ([B] extends [A] ? true : false) : false;
const nativeNamesMatch: SameNames<NativeEventName, keyof NativeEvents> = true;
void nativeNamesMatch;
