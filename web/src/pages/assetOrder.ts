// Filters and orders of the customer lists (favourites, downloads, history).
import { withAssetImages, type Asset } from "@/services";

export const NEWEST = "publishedAt,name";

const time = (value: unknown) => {
  const parsed = typeof value === "string" ? Date.parse(value) : NaN;
  return Number.isNaN(parsed) ? -Infinity : parsed;
};

export const byName = (a: Asset, b: Asset) => String(a.name ?? "").localeCompare(String(b.name ?? ""));

/** Newest first by `field` (unreadable dates last), equal dates by name; without "newest", by name. */
export function sortAssets(assets: Asset[], sort: string, field: "publishedAt" | "createdAt"): Asset[] {
  const list = [...assets];
  if (sort === NEWEST) return list.sort((a, b) => time(b[field]) - time(a[field]) || byName(a, b));
  return list.sort(byName);
}

/** A customer-list entry's asset with its pictures prepared, or nothing when the entry has none. */
export function entryAsset(entry: unknown, withCreatedAt = false): Asset | undefined {
  const record = entry as { item?: unknown; createdAt?: unknown } | null;
  if (!record || !record.item || typeof record.item !== "object") return undefined;
  const asset = withAssetImages({ ...(record.item as Asset) });
  if (withCreatedAt) asset.createdAt = record.createdAt;
  return asset;
}

/** The type (exact) and search filters: every ","-separated term is a tag or part of the name. */
export function matchesListQuery(asset: Asset, assetType: string, searchTerm: string): boolean {
  if (!asset.thumbnailImage || asset.status !== "PUBLISHED") return false;
  if (assetType && asset.assetType !== assetType) return false;
  if (!searchTerm) return true;
  const tags = Array.isArray(asset.tags) ? asset.tags.map((tag) => String(tag).toLowerCase()) : [];
  const name = String(asset.name ?? "").toLowerCase();
  return searchTerm
    .split(",")
    .map((term) => term.toLowerCase())
    .every((term) => tags.includes(term) || name.includes(term));
}

export function withoutRepeats(assets: Asset[]): Asset[] {
  const seen = new Set<string>();
  return assets.filter((asset) => !seen.has(asset.id) && seen.add(asset.id) !== undefined);
}

/** Newest `publishedAt` first; a missing or unreadable date counts as the oldest. */
export const newestFirst = <T extends object>(list: T[]) =>
  [...list].sort(
    (a, b) => time((b as { publishedAt?: unknown }).publishedAt) - time((a as { publishedAt?: unknown }).publishedAt),
  );
