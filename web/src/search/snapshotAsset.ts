// An asset record of the catalogue snapshot, as far as search and random picks read it.
import type { Asset } from "@/services";

export type SnapshotAsset = Partial<Asset> & Record<string, unknown>;

/** The record's tags, or none when `tags` is missing or not a list; entries that are not texts are skipped. */
export function tagsOf(asset: SnapshotAsset): string[] {
  return Array.isArray(asset.tags) ? asset.tags.filter((tag): tag is string => typeof tag === "string") : [];
}

export const typeOf = (asset: SnapshotAsset): string =>
  typeof asset.assetType === "string" ? asset.assetType.toLowerCase() : "";
