// A thin wrapper over the product-analytics client: one initialisation, the user's organisation
// on the analytics profile, and named events (also handed to a page-tag function when the page has one).
//
// The client is a large script that the first screen never needs, so it is loaded only when
// analytics starts; calls made meanwhile wait for it and reach it in the order they were made.
import type { Mixpanel } from "mixpanel-browser";
import { settings } from "@/config/settings";

export interface AnalyticsEvent {
  action: string;
  params: Record<string, unknown>;
}

type PageTag = (command: "event", action: string, params: Record<string, unknown>) => void;

let client: Promise<Mixpanel | null> | null = null;

function withClient(use: (mixpanel: Mixpanel) => void): void {
  void client?.then((mixpanel) => {
    if (mixpanel) use(mixpanel);
  });
}

export function initAnalytics(token: string, debug = true): void {
  if (client) return;
  const { analyticsApiHost } = settings();
  // The client's build without session recording, which this program never turns on.
  client = import("mixpanel-browser/src/loaders/loader-module-core")
    .then((module) => {
      // Its type declarations re-export the package's names but not its default export.
      const mixpanel = (module as unknown as { default: Mixpanel }).default;
      mixpanel.init(token, {
        debug,
        track_pageview: true,
        persistence: "localStorage",
        // The client's batching keeps its queue in web storage and writes the whole queue again
        // for every event (with lock entries beside it): over a working day that alone grows the
        // web view's storage log by hundreds of megabytes. Events sent one by one are never
        // stored; what the client does store (identity, properties) changes only when they do.
        batch_requests: false,
        ...(analyticsApiHost ? { api_host: analyticsApiHost } : {}),
      });
      return mixpanel;
    })
    .catch((error: unknown) => {
      // Analytics never stands in the way of the page: without its client, events stay local.
      console.warn("The analytics client could not be started", error);
      return null;
    });
}

/** True once analytics has started; events sent from then on reach the client when it has loaded. */
export const isAnalyticsReady = (): boolean => client !== null;

/** Resolves when the analytics client has loaded and been initialised (at once when not started). */
export async function analyticsLoaded(): Promise<void> {
  await client;
}

/** An empty user id identifies without one, so the service keeps the identity it already has. */
export function identifyAnalyticsUser(userId: string, organisationName: string): void {
  withClient((mixpanel) => {
    mixpanel.identify(userId || undefined);
    if (organisationName) mixpanel.people.set({ team_name: organisationName });
  });
}

export function trackEvent({ action, params }: AnalyticsEvent): void {
  const pageTag = (window as { gtag?: unknown }).gtag;
  if (typeof pageTag === "function") (pageTag as PageTag)("event", action, params);
  withClient((mixpanel) => mixpanel.track(action, params));
}
