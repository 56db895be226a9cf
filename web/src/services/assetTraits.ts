// What the tile and the details panel can offer for an asset, derived from the asset, the preferences
// and the library folder.
import type { Asset, ImageRecord } from "./records";
import { AssetType, DRAGGABLE_TYPES, ImageType, SEND_ASSET_DCCS } from "@/vocabulary";

const SPECIAL_WHOLE_TAGS = ["si", "alm"];
const SPECIAL_TAG_PARTS = ["gobo", "area light map", "surface imperfection", "imperfection"];

/** Light and imperfection textures, which can also be sent to the 3D application. */
export function isSpecialTexture(asset: Pick<Asset, "assetType" | "tags">): boolean {
  if (asset.assetType !== AssetType.TEXTURE) return false;
  const tags = Array.isArray(asset.tags)
    ? asset.tags.filter((t) => typeof t === "string").map((t) => t.toLowerCase())
    : [];
  return tags.some((tag) => SPECIAL_WHOLE_TAGS.includes(tag) || SPECIAL_TAG_PARTS.some((part) => tag.includes(part)));
}

export const isSendable = (dcc: string | undefined) => !!dcc && (SEND_ASSET_DCCS as readonly string[]).includes(dcc);

export const isDraggable = (assetType: string, dcc: string | undefined, libraryFolder: string | undefined) =>
  !!libraryFolder && !!dcc && (DRAGGABLE_TYPES as readonly string[]).includes(assetType);

/** PREVIEW images, unranked (no or zero ranking) first, then by ascending ranking. */
export function previewImages(images: ImageRecord[] | undefined | null): ImageRecord[] {
  if (!Array.isArray(images)) return [];
  const previews = images.filter((image) => image?.imageType === ImageType.PREVIEW);
  const unranked = previews.filter((image) => !image.ranking);
  const ranked = previews.filter((image) => !!image.ranking).sort((a, b) => Number(a.ranking) - Number(b.ranking));
  return [...unranked, ...ranked];
}
