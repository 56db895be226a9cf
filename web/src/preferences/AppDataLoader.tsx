// Owns the state that seeds the store: the customer and organisation, the default folders and the
// preferences read from the native side; runs the save sequence of the preference dialogs.
import { useEffect, useMemo, useRef, useState, type ReactNode } from "react";
import { useAuth, type Authentication } from "@/auth/AuthProvider";
import { notifyCritical } from "@/notifications/notify";
import {
  BaseDirectory,
  emit,
  errorText,
  getApplicationUpdates,
  type EventName,
  type EventPayloads,
  listen,
  loadUserPreferences,
  resolveDirectory,
  saveUserPreferences,
  type Preferences,
  type Unlisten,
} from "@/platform";
import { validateUser } from "@/services";
import type { StoreState } from "@/state/store";
import { useDocumentInputRules } from "./documentInputRules";
import { defaultLibraryFolder, savePreferences } from "./saveSequence";

const emitLogged = (event: string, payload?: unknown) =>
  emit(event, payload).catch((error: unknown) => console.error(`Failed to emit ${event}`, error));

const isRecord = (value: unknown): value is Record<string, unknown> =>
  typeof value === "object" && value !== null && !Array.isArray(value);

function teamOf(authn: Authentication | null): StoreState["team"] {
  const organization = authn?.idToken?.organization;
  return isRecord(organization) && organization.id ? (organization as StoreState["team"]) : undefined;
}

export function AppDataLoader({
  initialState,
  children,
}: {
  initialState: StoreState;
  children: (state: StoreState) => ReactNode;
}) {
  const { authn, userId, accessToken } = useAuth();
  const [state, setState] = useState<StoreState>(() => ({
    categories: initialState.categories ?? [],
    details: { ...initialState.details },
  }));
  useDocumentInputRules();
  // The session each load last answered for: a new session waits for its own answers.
  const [answeredFor, setAnsweredFor] = useState<{ preferences?: Authentication; user?: Authentication }>({});

  const categories = initialState.categories;
  const websiteURL = initialState.details?.websiteURL;
  useEffect(() => {
    setState((current) => ({ ...current, categories: categories ?? [], details: { ...current.details, websiteURL } }));
  }, [categories, websiteURL]);

  // Handlers read the stored record as it is when they run.
  const storedPreferences = useRef<Preferences | undefined>(undefined);
  storedPreferences.current = state.preferences;

  const storePreferences = (preferences: Preferences) => {
    storedPreferences.current = preferences;
    setState((current) => ({
      ...current,
      preferences,
      details: { ...current.details, userAssetsPath: preferences.user_assets_path ?? "" },
    }));
  };

  const onSavePreferences = async (record: unknown) => {
    if (!isRecord(record)) {
      console.error("Ignoring save-preferences without a preferences record:", record);
      return;
    }
    const outcome = await savePreferences(record as unknown as Preferences, storedPreferences.current);
    if ("error" in outcome) {
      notifyCritical("Unable to save settings", outcome.error);
      return;
    }
    const previousDcc = storedPreferences.current?.dcc;
    storePreferences(outcome.saved);
    void emitLogged("preferences-saved", outcome.saved);
    if (previousDcc && previousDcc !== outcome.saved.dcc) void emitLogged("host-disconnected");
  };

  const onUpdatePreference = (fields: unknown) => {
    console.log("Update preference");
    const merged = { ...(storedPreferences.current ?? {}), ...(isRecord(fields) ? fields : {}) } as Preferences;
    saveUserPreferences(merged).catch((error: unknown) => console.error("Error saving preferences:", errorText(error)));
    storePreferences(merged);
  };

  const handlers = useRef({ onSavePreferences, onUpdatePreference });
  handlers.current = { onSavePreferences, onUpdatePreference };

  const storedFolder = state.preferences?.user_assets_path;
  useEffect(() => {
    let active = true;
    const stops: Unlisten[] = [];
    const on = <E extends EventName>(event: E, handler: (payload: EventPayloads[E]) => void) =>
      listen(event, ({ payload }) => handler(payload))
        .then((unlisten) => (active ? stops.push(unlisten) : unlisten()))
        .catch((error: unknown) => console.error(`Failed to listen to ${event}`, error));
    void on("download-complete", (payload) => console.log("download-complete", payload));
    void on("update-preference", (payload) => handlers.current.onUpdatePreference(payload));
    void on("save-preferences", (payload) => void handlers.current.onSavePreferences(payload));

    if (authn) {
      const answered = (load: "preferences" | "user") =>
        setAnsweredFor((current) => (current[load] === authn ? current : { ...current, [load]: authn }));
      loadUserPreferences()
        .then((loaded) => {
          if (!isRecord(loaded)) throw new Error("the preferences are not a record");
          console.log("Preferences loaded:", loaded);
          if (!loaded.user_assets_path || !loaded.dcc) void emitLogged("open-initial-setup");
          storePreferences(loaded);
          void emitLogged("preferences-loaded", loaded);
        })
        .catch((error: unknown) => console.error("Error loading preferences:", errorText(error)))
        .finally(() => answered("preferences"));

      (async () => {
        let user: StoreState["user"];
        if (userId && accessToken) {
          user = await validateUser(userId, accessToken);
          if (!user) console.error("Error getting user data for session");
        }
        setState((current) => ({ ...current, user, team: teamOf(authn) }));
      })()
        .catch((error: unknown) => console.error("Error fetching data: ", error))
        .finally(() => answered("user"));
    }

    Promise.all([resolveDirectory(BaseDirectory.AppCache), defaultLibraryFolder()])
      .then(([defaultDownloadPath, defaultUserAssetsPath]) =>
        setState((current) => ({
          ...current,
          details: { ...current.details, defaultDownloadPath, defaultUserAssetsPath },
        })),
      )
      .catch((error: unknown) => console.error("Failed to get download directory:", errorText(error)));

    return () => {
      active = false;
      stops.forEach((stop) => stop());
    };
    // The loads run again when the session or the stored library folder changes.
  }, [authn, storedFolder]);

  useEffect(() => {
    if (!authn) return;
    getApplicationUpdates().catch((error: unknown) => console.error("Error fetching updates:", errorText(error)));
  }, [authn]);

  const preferencesLoaded = !!authn && answeredFor.preferences === authn;
  const userLoaded = !!authn && answeredFor.user === authn;
  const fed = useMemo(
    () => ({ ...state, loaded: { preferences: preferencesLoaded, user: userLoaded } }),
    [state, preferencesLoaded, userLoaded],
  );
  return <>{children(fed)}</>;
}
