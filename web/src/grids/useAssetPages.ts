// The paged asset list behind a grid: the first page from the route, later pages on demand.
import { type Asset, type AssetQuery } from "@/services";
import { CatalogueFamily } from "@/services/cacheKeys";
import { shownAssets } from "./AssetCells";
import { fetchAssetsForKey, usePageList, type QueryRecord } from "./pageList";

export const pageSizeOf = (query: { size?: unknown }) => Number(query.size) || 32;

/** The assets to show for `query` (starting from `firstPage`) and the call that asks for more. */
export function useAssetPages(query: AssetQuery, firstPage: Asset[]) {
  const { items, grow } = usePageList<Asset>({
    family: CatalogueFamily.assetPages,
    userId: "",
    query: query as QueryRecord,
    pageSize: pageSizeOf(query),
    firstPage,
    fetcher: fetchAssetsForKey,
  });
  return { shown: shownAssets(items), grow };
}
