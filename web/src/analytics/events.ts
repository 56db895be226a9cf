// One function per usage event; the screens call these at the moments named beside each.
import type { AssetQuery } from "@/services";
import { trackEvent } from "./analytics";
import { normaliseSearchTerm } from "./searchTerm";

interface TrackedAsset {
  name?: string;
  assetCode?: string;
  productCode?: string;
  isFree?: boolean;
}

/** An asset grid of "/assets" or "/free" shows a query with a category path prefix. */
export function trackCategoryVisit(categoryPathPrefix: string): void {
  trackEvent({ action: "category_visit", params: { name: categoryPathPrefix } });
}

/** The same grid shows a query with a search term; `resultCount` is the number of assets shown. */
export function trackSearchResults(query: AssetQuery, resultCount: number): void {
  trackEvent({
    action: "search_results",
    params: {
      keywords: query.searchTerm ?? "",
      category: query.categoryPathPrefix ?? "",
      filter: query.assetType ?? "",
      context: query.freeOnly ? "free" : "",
      result_count: String(resultCount || 0),
    },
  });
}

/** The collections route shows the category of the store whose `path` is the query's prefix. */
export function trackCollectionCategoryVisit(categoryName: string): void {
  trackEvent({ action: "collection_category_visit", params: { name: categoryName } });
}

/** The asset list of one collection shows. */
export function trackCollectionVisit(collectionName: string): void {
  trackEvent({ action: "collection_visit", params: { name: collectionName } });
}

/** The "/free" route opens. */
export function trackFreeAssetsView(): void {
  trackEvent({ action: "free_assets_view", params: {} });
}

/** The download button obtained a download link and started the download. */
export function trackDownload(asset: TrackedAsset): void {
  trackEvent({
    action: "download",
    params: { name: asset.name, assetCode: asset.assetCode, productCode: asset.productCode, isFree: asset.isFree },
  });
}

/** The service accepted a new favourite. */
export function trackMarkAsFavorite(asset: TrackedAsset): void {
  trackEvent({
    action: "mark_as_favorite",
    params: { name: asset.name, productCode: asset.productCode, assetCode: asset.assetCode },
  });
}

/** The user submitted a search; a blank text sends nothing. */
export function trackSearch(text: string): void {
  if (text.trim() === "") return;
  trackEvent({ action: "search", params: { search_term: normaliseSearchTerm(text) } });
}

/** An export (send or copy of the path) succeeded, or a drag-out ended with "Dropped" (triplanar false). */
export function trackSendAsset(
  preferences: { dcc?: string; renderer?: string } | undefined,
  asset: TrackedAsset,
  triplanar = false,
): void {
  trackEvent({
    action: "send_asset",
    params: {
      dcc: preferences?.dcc ?? "",
      renderer: preferences?.renderer ?? "",
      productCode: asset.productCode,
      assetCode: asset.assetCode,
      name: asset.name,
      isFree: asset.isFree,
      triplanar,
    },
  });
}
