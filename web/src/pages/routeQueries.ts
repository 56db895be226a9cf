// What each route page reads from its query, with the defaults of each route.
import type { AssetQuery } from "@/services";

const text = (params: URLSearchParams, name: string) => params.get(name) ?? "";

/** "/assets" and "/free": the asset query of the grid (page size 48 unless given). */
export function assetGridQuery(params: URLSearchParams, freeOnly = false): AssetQuery {
  const query: AssetQuery = {
    assetType: text(params, "assetType"),
    sort: text(params, "sort"),
    assetCollections: text(params, "assetCollection"),
    renderers: text(params, "renderer"),
    resolutions: text(params, "resolution"),
    searchTerm: text(params, "searchTerm"),
    categoryPathPrefix: text(params, "categoryPathPrefix"),
    size: params.get("size") || "48",
  };
  if (freeOnly) query.freeOnly = true;
  return query;
}

export interface CustomerListQuery {
  assetType: string;
  sort: string;
  searchTerm: string;
  size: string;
  resolved: boolean;
  [extra: string]: string | boolean;
}

/** "/favorites" and "/downloaded". */
export const customerListQuery = (params: URLSearchParams): CustomerListQuery => ({
  assetType: text(params, "assetType"),
  sort: text(params, "sort"),
  searchTerm: text(params, "searchTerm"),
  size: params.get("size") || "48",
  resolved: true,
});

/** "/history". */
export const historyQuery = (params: URLSearchParams): Record<string, string | boolean> => ({
  assetType: text(params, "assetType"),
  assetCollections: text(params, "assetCollection"),
  renderers: text(params, "renderer"),
  resolutions: text(params, "resolution"),
  searchTerm: text(params, "searchTerm"),
  categoryPathPrefix: text(params, "categoryPathPrefix"),
  size: params.get("size") || "32",
  resolved: true,
});

/** "/collections/single". */
export const singleCollectionQuery = (params: URLSearchParams): AssetQuery => ({
  assetCollections: text(params, "collectionId"),
  sort: text(params, "sort"),
  assetType: text(params, "assetType"),
  searchTerm: text(params, "searchTerm"),
  size: "48",
});

export const queryRecordText = (record: Record<string, string | boolean>) =>
  new URLSearchParams(Object.entries(record).map(([name, value]) => [name, String(value)])).toString();
