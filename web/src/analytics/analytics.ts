// A thin wrapper over the product-analytics client: one initialisation, the user's organisation
// on the analytics profile, and named events (also handed to a page-tag function when the page has one).
import mixpanel from "mixpanel-browser";
import { settings } from "@/config/settings";

export interface AnalyticsEvent {
  action: string;
  params: Record<string, unknown>;
}

type PageTag = (command: "event", action: string, params: Record<string, unknown>) => void;

let initialised = false;

export function initAnalytics(token: string, debug = true): void {
  if (initialised) return;
  const { analyticsApiHost } = settings();
  mixpanel.init(token, {
    debug,
    track_pageview: true,
    persistence: "localStorage",
    ...(analyticsApiHost ? { api_host: analyticsApiHost } : {}),
  });
  initialised = true;
}

export const isAnalyticsReady = (): boolean => initialised;

/** An empty user id identifies without one, so the service keeps the identity it already has. */
export function identifyAnalyticsUser(userId: string, organisationName: string): void {
  if (!initialised) return;
  mixpanel.identify(userId || undefined);
  if (organisationName) mixpanel.people.set({ team_name: organisationName });
}

export function trackEvent({ action, params }: AnalyticsEvent): void {
  const pageTag = (window as { gtag?: unknown }).gtag;
  if (typeof pageTag === "function") (pageTag as PageTag)("event", action, params);
  if (initialised) mixpanel.track(action, params);
}
