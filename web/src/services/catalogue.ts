// Public catalogue reads (Basic credential). Error and wrongly shaped bodies give empty results
// with a console diagnostic; unparsable bodies and network failures fail the call.
import { ImageType } from "@/vocabulary";
import { fetchWithin } from "./boundedFetch";
import { basicAuthHeader, catalogueBase, SERVER_ERROR_STATUSES } from "./config";
import { pickImage, rewriteImagePaths } from "./images";
import { queryText } from "./query";
import type { Asset, AssetQuery, CatalogueMetadata, Category, Collection, ImageRecord } from "./records";

async function readCatalogue(path: string): Promise<unknown> {
  const response = await fetchWithin("pageData", `${catalogueBase()}/${path}`, { headers: basicAuthHeader() });
  return response.json();
}

function isErrorBody(body: unknown): boolean {
  if (body === null || typeof body !== "object" || Array.isArray(body)) return false;
  const record = body as { error?: unknown; status?: unknown };
  const hasError = record.error !== undefined && record.error !== null && record.error !== "" && record.error !== false;
  return hasError || SERVER_ERROR_STATUSES.includes(Number(record.status));
}

function withHeaderImage<T extends Category | Collection>(record: T): T {
  record.headerImage = pickImage(record.images, ImageType.PREVIEW) as ImageRecord | null;
  record.images = rewriteImagePaths(record.images);
  return record;
}

export function withAssetImages(asset: Asset): Asset {
  asset.previewImage = pickImage(asset.images, ImageType.PREVIEW) as ImageRecord | null;
  asset.thumbnailImage = pickImage(asset.images, ImageType.THUMBNAIL) as ImageRecord | null;
  asset.images = rewriteImagePaths(asset.images);
  return asset;
}

function listResult<T>(body: unknown, errorText: string, shapeText: string, map: (record: T) => T): T[] {
  if (isErrorBody(body)) {
    console.error(errorText, "Response:", body);
    return [];
  }
  if (!Array.isArray(body)) {
    console.error(shapeText, "Response", body);
    return [];
  }
  // A list entry that is no record cannot be shown; it is left out rather than failing the list.
  return (body as unknown[]).filter(isRecord).map((record) => map(record as T));
}

const isRecord = (value: unknown) => typeof value === "object" && value !== null && !Array.isArray(value);

export async function fetchCategories(): Promise<Category[]> {
  const body = await readCatalogue("categories?size=2048");
  return listResult<Category>(body, "Error fetching categories", "Categories payload is not an array", withHeaderImage);
}

export const CATALOGUE_RENDERERS = [
  { id: "REDSHIFT", name: "Redshift" },
  { id: "ARNOLD", name: "Arnold" },
  { id: "OCTANE", name: "Octane" },
];
export const CATALOGUE_TEXTURE_RESOLUTIONS = [
  { id: "R512", name: "512" },
  { id: "R1K", name: "1k" },
  { id: "R2K", name: "2k" },
  { id: "R4K", name: "4k" },
  { id: "R8K", name: "8k" },
  { id: "R12K", name: "12k" },
];
export const CATALOGUE_ASSET_TYPES = [
  { id: "MATERIAL", name: "Material" },
  { id: "TEXTURE", name: "Texture" },
  { id: "HDRI", name: "HDRI" },
  { id: "GOBO", name: "GOBO" },
  { id: "BOKEH_MAPS", name: "Bokeh Maps" },
];

export async function fetchCatalogueMetadata(): Promise<CatalogueMetadata> {
  const categories = await fetchCategories();
  return {
    renderers: CATALOGUE_RENDERERS,
    textureResolutions: CATALOGUE_TEXTURE_RESOLUTIONS,
    assetTypes: CATALOGUE_ASSET_TYPES,
    categories,
  };
}

/** The wire query of an asset search: every key always present, in this order. */
export function assetQueryText(query: AssetQuery): string {
  const text = (value: unknown) => (typeof value === "string" ? value : "");
  const sort = text(query.sort) || "name";
  const entries: Array<[string, string]> = [
    ["renderer", text(query.renderers)],
    ["resolution", text(query.resolutions)],
    ["assetType", text(query.assetType)],
    ["sort", sort],
    ["direction", sort === "publishedAt,name" ? "DESC,ASC" : "ASC"],
    ["searchTerm", text(query.searchTerm)],
    ["assetCollection", text(query.assetCollections)],
    ["categoryPathPrefix", text(query.categoryPathPrefix)],
    ["page", text(query.page)],
    ["size", text(query.size)],
  ];
  if (query.freeOnly) entries.push(["freeOnly", "true"]);
  return queryText(entries);
}

export async function fetchAssets(query: AssetQuery = {}): Promise<Asset[]> {
  const body = await readCatalogue(`assets?${assetQueryText(query)}`);
  return listResult<Asset>(body, "Error fetching assets", "Assets payload is not an array", withAssetImages);
}

export interface CollectionsQuery {
  categoryPathPrefix?: string;
  page?: string;
  size?: string;
}

export async function fetchCollections(query?: CollectionsQuery | null): Promise<Collection[]> {
  const entries: Array<[string, string]> = [
    ["categoryPathPrefix", query?.categoryPathPrefix ?? ""],
    ["page", query?.page ?? ""],
    ["size", query?.size ?? "200"],
  ];
  const body = await readCatalogue(`collections?${queryText(entries)}`);
  return listResult<Collection>(
    body,
    "Error fetching collections",
    "Collections payload is not an array",
    withHeaderImage,
  );
}

export async function fetchCollection(id: string): Promise<Collection | null> {
  const body = await readCatalogue(`collections/${encodeURIComponent(id)}`);
  if (isErrorBody(body)) {
    console.error(`Error fetching collection ${id}`, "Response:", body);
    return null;
  }
  if (body === null || typeof body !== "object" || Array.isArray(body)) {
    console.error("Collection payload is not an object", "Response", body);
    return null;
  }
  return withHeaderImage(body as Collection);
}
