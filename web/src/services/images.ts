import { settings } from "@/config/settings";
import type { ImageRecord } from "./records";

export function imageUrl(image: ImageRecord): string {
  const host = settings().imagesHost;
  if (!host) return image.path;
  // A configured whole base address (a local stand-in) is used as it is; a bare host goes over https.
  const base = host.includes("://") ? host : `https://${host}`;
  return `${base}/${image.id}`;
}

// Entries of an image list that are no record are passed over: one bad entry never fails a list.
const isImage = (image: unknown): image is ImageRecord => typeof image === "object" && image !== null;

export function pickImage(images: unknown, imageType: string): ImageRecord | null | unknown {
  if (images === undefined || images === null) return null;
  if (!Array.isArray(images)) return images;
  let found: ImageRecord | null = null;
  for (const image of images) {
    if (!isImage(image)) continue;
    image.path = imageUrl(image);
    if (found === null && image.imageType === imageType) found = image;
  }
  return found ?? images.find(isImage) ?? null;
}

/** The images with their paths on the image host; anything but a list counts as an empty list. */
export function rewriteImagePaths(images: unknown): ImageRecord[] {
  if (!Array.isArray(images)) return [];
  const kept = images.filter(isImage);
  for (const image of kept) image.path = imageUrl(image);
  return kept;
}
