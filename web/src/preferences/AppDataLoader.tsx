// Owns the state that seeds the store: the customer and organisation, the default folders and the
// preferences read from the native side; runs the save sequence of the preference dialogs.
import { useEffect, useMemo, useRef, useState, type ReactNode } from "react";
import { useLocation } from "react-router";
import useSWR, { useSWRConfig } from "swr";
import { useAuth, type Authentication, type StartLookup } from "@/auth/AuthProvider";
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
import { checkCustomer, type Customer } from "@/services";
import { UserFamily, userKey } from "@/services/cacheKeys";
import { useStoreState, type StoreState } from "@/state/store";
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
  const { authn, userId, accessToken, startLookup } = useAuth();
  const [state, setState] = useState<StoreState>(() => ({
    categories: initialState.categories ?? [],
    details: { ...initialState.details },
  }));
  useDocumentInputRules();
  // The session the preferences load last answered for: a new session waits for its own answer.
  const [preferencesFor, setPreferencesFor] = useState<Authentication | undefined>(undefined);
  const customer = useCustomerRecord(authn, userId, accessToken, startLookup);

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
      loadUserPreferences()
        .then((loaded) => {
          if (!isRecord(loaded)) throw new Error("the preferences are not a record");
          console.log("Preferences loaded:", loaded);
          if (!loaded.user_assets_path || !loaded.dcc) void emitLogged("open-initial-setup");
          storePreferences(loaded);
          void emitLogged("preferences-loaded", loaded);
        })
        .catch((error: unknown) => console.error("Error loading preferences:", errorText(error)))
        .finally(() => setPreferencesFor(authn));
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

  const preferencesLoaded = !!authn && preferencesFor === authn;
  const userLoaded = !!authn && customer.answered;
  const user = customer.record;
  const fed = useMemo(
    () => ({
      ...state,
      user,
      team: authn && userLoaded ? teamOf(authn) : undefined,
      loaded: { preferences: preferencesLoaded, user: userLoaded },
    }),
    [state, user, authn, preferencesLoaded, userLoaded],
  );
  return <>{children(fed)}</>;
}

/**
 * The session's customer record through the request cache, so that a failed lookup is asked again
 * with the cache's back-off until the service answers. The lookup that the start-up check made for
 * the restored session is its first answer: the service is asked once at start, not twice.
 */
function useCustomerRecord(
  authn: Authentication | null,
  userId: string,
  accessToken: string,
  startLookup: StartLookup | null,
): { record?: Customer; answered: boolean } {
  const handedOver = useRef<Authentication | null>(null);
  const key = authn && userId && accessToken ? userKey(UserFamily.customer, userId, accessToken) : null;
  const { data, error } = useSWR(key, async () => {
    let check;
    if (authn && startLookup?.authn === authn && handedOver.current !== authn) {
      handedOver.current = authn;
      check = startLookup.check;
    } else check = await checkCustomer(userId, accessToken);
    if (check.verdict === "failed") {
      console.error("Error getting user data for session");
      throw new Error("the customer service did not answer");
    }
    if (check.verdict === "refused") console.error("Error getting user data for session");
    return check.verdict === "found" ? check.customer : null;
  });
  return { record: data ?? undefined, answered: key === null || data !== undefined || error !== undefined };
}

/**
 * Asks for a customer record that the service has not given yet whenever the user moves to
 * another page, besides the request cache's back-off, whose waits grow long in a long outage.
 */
export function useCustomerRetryOnNavigation() {
  const { pathname, search } = useLocation();
  const { userId, accessToken } = useAuth();
  const { user, loaded } = useStoreState();
  const { mutate } = useSWRConfig();
  const retry = useRef<(() => unknown) | null>(null);
  retry.current =
    loaded?.user && !user && userId && accessToken
      ? () => mutate(userKey(UserFamily.customer, userId, accessToken))
      : null;
  const shownPage = useRef(`${pathname}${search}`);
  useEffect(() => {
    if (shownPage.current === `${pathname}${search}`) return;
    shownPage.current = `${pathname}${search}`;
    void retry.current?.();
  }, [pathname, search]);
}
