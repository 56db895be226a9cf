// Starts the analytics client and puts the signed-in customer's organisation on its profile. A
// build without an analytics token starts nothing.
import { useEffect } from "react";
import { useStore } from "@/state/store";
import { identifyAnalyticsUser, initAnalytics, isAnalyticsReady } from "./analytics";

export function AnalyticsInit({ token, debug = false }: { token: string; debug?: boolean }) {
  const { state } = useStore();
  const { user, team } = state;
  useEffect(() => {
    if (!token) return;
    initAnalytics(token, debug);
    if (isAnalyticsReady() && user) identifyAnalyticsUser("", team?.name ?? "");
  }, [token, debug, user, team]);
  return null;
}
