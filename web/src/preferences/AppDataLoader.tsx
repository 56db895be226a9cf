// Feeds the store. This first form only merges the layout's seed (categories, site address);
// loading the customer, folders and preferences comes with the settings screens.
import { useMemo, type ReactNode } from "react";
import type { StoreState } from "@/state/store";

export function AppDataLoader({
  initialState,
  children,
}: {
  initialState: StoreState;
  children: (state: StoreState) => ReactNode;
}) {
  const categories = initialState.categories;
  const websiteURL = initialState.details?.websiteURL;
  const state = useMemo<StoreState>(
    () => ({ categories: categories ?? [], details: { websiteURL } }),
    [categories, websiteURL],
  );
  return <>{children(state)}</>;
}
