// Catalogue and customer records as the service sends them; fields the front end does not read
// pass through unchanged.
import type { AssetType, ImageType } from "@/vocabulary";

export interface ImageRecord {
  id: string;
  path: string;
  imageType: ImageType | string;
  ranking?: number;
  [extra: string]: unknown;
}

export interface Category {
  name: string;
  path?: string;
  status?: string;
  categoryType?: "ASSETS" | "COLLECTIONS" | "PLAYLISTS" | string;
  images?: ImageRecord[];
  headerImage?: ImageRecord | null;
  [extra: string]: unknown;
}

export interface Collection {
  id: string;
  name: string;
  status?: string;
  categories?: string[];
  description?: string;
  images?: ImageRecord[];
  headerImage?: ImageRecord | null;
  [extra: string]: unknown;
}

/** A collection as an asset record names it. */
export interface CollectionRef {
  id: string;
  name?: string;
  [extra: string]: unknown;
}

export interface Asset {
  id: string;
  name: string;
  assetCode: string;
  productCode: string;
  assetType: AssetType | string;
  status?: string;
  isFree?: boolean;
  uploaded?: boolean;
  tags?: string[];
  publishedAt?: string;
  physicalSize?: number;
  resolutions?: string[];
  assetCollections?: CollectionRef[];
  description?: string;
  images?: ImageRecord[];
  previewImage?: ImageRecord | null;
  thumbnailImage?: ImageRecord | null;
  [extra: string]: unknown;
}

export interface SnapshotInfo {
  id: string;
  assets: string;
  [extra: string]: unknown;
}

export interface DownloadHistoryEntry {
  item: Asset;
  createdAt?: string;
  [extra: string]: unknown;
}

export interface FavouriteEntry {
  item: Asset;
  [extra: string]: unknown;
}

export interface Playlist {
  id?: string;
  name: string;
  version: number;
  parent?: string | null;
  isFolder?: boolean;
  assets?: Array<{ asset?: Asset | null; [extra: string]: unknown }>;
  [extra: string]: unknown;
}

export type Customer = Record<string, unknown>;

/** The organisation of the signed-in user (from the ID token): downloads go through its account. */
export interface Team {
  id?: string;
  name?: string;
}

export interface AssetQuery {
  assetType?: string;
  sort?: string;
  assetCollections?: string;
  renderers?: string;
  resolutions?: string;
  searchTerm?: string;
  categoryPathPrefix?: string;
  page?: string;
  size?: string;
  freeOnly?: boolean;
  [ignored: string]: unknown;
}

export interface NamedEntry {
  id: string;
  name: string;
}

export interface CatalogueMetadata {
  renderers: NamedEntry[];
  textureResolutions: NamedEntry[];
  assetTypes: NamedEntry[];
  categories: Category[];
}

/** Map of asset ids, each to 1. */
export type AssetIdMap = Record<string, 1>;
