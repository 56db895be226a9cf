// One function per analytics event of the screens (inert form until the analytics client lands).
import type { Asset } from "@/services";

/** "search": `search_term` is the submitted text, normalised here. */
export function trackSearch(_searchText: string): void {}

export interface SearchResultsEvent {
  keywords: string;
  category: string;
  filter: string;
  context: string;
  result_count: string;
}
export function trackSearchResults(_event: SearchResultsEvent): void {}

export function trackCategoryVisit(_name: string): void {}
export function trackCollectionVisit(_name: string): void {}
export function trackCollectionCategoryVisit(_name: string): void {}
export function trackFreeAssetsView(): void {}
export function trackMarkAsFavorite(_asset: Pick<Asset, "name" | "productCode" | "assetCode">): void {}
