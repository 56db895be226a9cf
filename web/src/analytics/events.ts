// One function per analytics event of the screens (inert form until the analytics client lands).
import type { Asset, AssetQuery } from "@/services";

/** "search": `search_term` is the submitted text, normalised here. */
export function trackSearch(_searchText: string): void {}

/** "search_results" for a grid's query; `resultCount` is the number of assets shown. */
export function trackSearchResults(_query: AssetQuery, _resultCount: number): void {}

export function trackCategoryVisit(_name: string): void {}
export function trackCollectionVisit(_name: string): void {}
export function trackCollectionCategoryVisit(_name: string): void {}
export function trackFreeAssetsView(): void {}
export function trackMarkAsFavorite(_asset: Pick<Asset, "name" | "productCode" | "assetCode">): void {}
