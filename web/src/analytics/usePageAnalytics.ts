// The page-bound events, sent from the screens' effects so that their repetition rules hold.
import { useEffect } from "react";
import { useLocation } from "react-router";
import type { AssetQuery, Category } from "@/services";
import {
  trackCategoryVisit,
  trackCollectionCategoryVisit,
  trackCollectionVisit,
  trackFreeAssetsView,
  trackSearchResults,
} from "./events";

const GRID_ROUTES = ["/assets", "/free"];

/** For an asset grid: again whenever the query or the number of shown assets changes. */
export function useAssetGridAnalytics(query: AssetQuery, shownCount: number): void {
  const { pathname } = useLocation();
  const queryText = JSON.stringify(query);
  useEffect(() => {
    if (!GRID_ROUTES.includes(pathname)) return;
    const shown = JSON.parse(queryText) as AssetQuery;
    if (shown.categoryPathPrefix) trackCategoryVisit(shown.categoryPathPrefix);
    if (shown.searchTerm) trackSearchResults(shown, shownCount);
  }, [pathname, queryText, shownCount]);
}

/** For the collections route: when the prefix names a category of the store, and when that record changes. */
export function useCollectionCategoryAnalytics(categoryPathPrefix: string, categories: readonly Category[] = []): void {
  const category = categoryPathPrefix ? categories.find((entry) => entry.path === categoryPathPrefix) : undefined;
  useEffect(() => {
    if (category) trackCollectionCategoryVisit(category.name);
  }, [category]);
}

/** For the asset list of one collection: when it shows, and again when the collection's name changes. */
export function useCollectionAnalytics(collectionName: string | undefined): void {
  useEffect(() => {
    if (collectionName) trackCollectionVisit(collectionName);
  }, [collectionName]);
}

/** For the "/free" route: once per visit. */
export function useFreeAssetsViewAnalytics(): void {
  useEffect(() => {
    trackFreeAssetsView();
  }, []);
}
