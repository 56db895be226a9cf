import { settings } from "@/config/settings";
import type { ImageRecord } from "./records";

export function imageUrl(image: ImageRecord): string {
  const host = settings().imagesHost;
  if (!host) return image.path;
  // A configured whole base address (a local stand-in) is used as it is; a bare host goes over https.
  const base = host.includes("://") ? host : `https://${host}`;
  return `${base}/${image.id}`;
}

export function pickImage(images: unknown, imageType: string): ImageRecord | null | unknown {
  if (images === undefined || images === null) return null;
  if (!Array.isArray(images)) return images;
  let found: ImageRecord | null = null;
  for (const image of images as ImageRecord[]) {
    image.path = imageUrl(image);
    if (found === null && image.imageType === imageType) found = image;
  }
  return found ?? (images[0] as ImageRecord | undefined) ?? null;
}

export function rewriteImagePaths(images: ImageRecord[] | undefined | null): ImageRecord[] {
  if (!images) return [];
  for (const image of images) image.path = imageUrl(image);
  return images;
}
