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

export interface DownloadEventProperties {
  name: string;
  assetCode: string;
  productCode: string;
  isFree: boolean | undefined;
}

export interface SendAssetEventProperties extends DownloadEventProperties {
  dcc: string;
  renderer: string;
  triplanar: boolean;
}

/** "download": the download button obtained a link and started the download. */
export function trackDownload(_properties: DownloadEventProperties): void {}

/** "send_asset": an export succeeded, or a drag-out ended in a drop. */
export function trackSendAsset(_properties: SendAssetEventProperties): void {}
