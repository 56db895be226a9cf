// Random picks of published snapshot assets for the random-assets page.
import { pickImage, rewriteImagePaths, type Asset, type ImageRecord } from "@/services";
import { ImageType } from "@/vocabulary";
import { typeOf, type SnapshotAsset } from "./snapshotAsset";

export interface RandomSubsetOptions {
  count?: number;
  assetType?: string;
  excludedCollectionIds?: readonly string[];
}

const collectionIdsOf = (asset: SnapshotAsset): string[] =>
  Array.isArray(asset.assetCollections)
    ? asset.assetCollections.map((entry: unknown) => String((entry as { id?: unknown } | null)?.id))
    : [];

/** The asset with its preview and thumbnail picked and image paths rewritten; the snapshot stays as it is. */
function withImages(asset: SnapshotAsset): Asset {
  const images = Array.isArray(asset.images) ? asset.images.map((image) => ({ ...image })) : undefined;
  return {
    ...(asset as Asset),
    previewImage: pickImage(images, ImageType.PREVIEW) as ImageRecord | null,
    thumbnailImage: pickImage(images, ImageType.THUMBNAIL) as ImageRecord | null,
    images: rewriteImagePaths(images),
  };
}

export function randomSubset(
  assets: readonly SnapshotAsset[],
  { count = 10, assetType, excludedCollectionIds = [] }: RandomSubsetOptions = {},
  random: () => number = Math.random,
): Asset[] {
  const type = assetType?.toLowerCase();
  const excluded = new Set(excludedCollectionIds);
  const candidates: Asset[] = [];
  for (const asset of assets) {
    if (!asset || typeof asset !== "object" || asset.status !== "PUBLISHED") continue;
    if (type && typeOf(asset) !== type) continue;
    if (excluded.size && collectionIdsOf(asset).some((id) => excluded.has(id))) continue;
    const prepared = withImages(asset);
    if (prepared.thumbnailImage) candidates.push(prepared);
  }
  const drawn = new Set<number>();
  const pick: Asset[] = [];
  while (pick.length < count && pick.length < candidates.length) {
    const index = Math.floor(random() * candidates.length);
    if (drawn.has(index)) continue;
    drawn.add(index);
    pick.push(candidates[index]);
  }
  return pick;
}
