// Every key of the screens' request cache is made here. A key is a list: its family first (the key
// texts the screens cache under), then, for a user's data, the user's id, so that no answer for
// one user is ever found under a key of another. Keys are told apart by family, never by text.
import { queryText } from "./query";

/** Families of catalogue answers: the same for every user. */
export const CatalogueFamily = {
  categories: "/api/categories",
  newPage: "allData",
  assets: "assets",
  freeAssets: "freeAssets",
  collections: "collections",
  collectionAssets: "collectionAssets",
  /** Further pages of the asset grids. */
  assetPages: "/api/assets",
} as const;

/** Families of a signed-in user's data. */
export const UserFamily = {
  favourites: "/api/favourites",
  favouritesMap: "favouritesMapData",
  downloadHistoryMap: "/api/downloads",
  userDownloads: "/api/user/downloads",
  playlist: "playlist",
  /** The customer record, under the session's token as well: each session asks for its own. */
  customer: "customer",
} as const;

export type CatalogueFamilyName = (typeof CatalogueFamily)[keyof typeof CatalogueFamily];
export type UserFamilyName = (typeof UserFamily)[keyof typeof UserFamily];
export type FamilyName = CatalogueFamilyName | UserFamilyName;

/** The third element of a further page's key, so pages and first answers can be told apart. */
const PAGE = "page";

export type CatalogueKey = readonly [CatalogueFamilyName, ...unknown[]];
export type UserKey = readonly [UserFamilyName, string, ...unknown[]];
export type PageKey = readonly [FamilyName, string, typeof PAGE, string];

export const catalogueKey = (family: CatalogueFamilyName, ...parts: unknown[]): CatalogueKey => [family, ...parts];

/** A key of `userId`'s data; the caller passes null instead while nobody is signed in. */
export const userKey = (family: UserFamilyName, userId: string, ...parts: unknown[]): UserKey => [
  family,
  userId,
  ...parts,
];

export type QueryRecord = Record<string, string | boolean | number | undefined | null>;

/** prefix?query, with `size` replacing the record's own value in place and `page` last. */
export function pageText(prefix: string, query: QueryRecord, page: number, size: number): string {
  const entries: Array<[string, string]> = [];
  let sizeSet = false;
  for (const [name, value] of Object.entries(query)) {
    if (value === undefined || value === null || name === "page") continue;
    if (name === "size") {
      entries.push(["size", String(size)]);
      sizeSet = true;
    } else entries.push([name, String(value)]);
  }
  if (!sizeSet) entries.push(["size", String(size)]);
  entries.push(["page", String(page)]);
  return `${prefix}?${queryText(entries)}`;
}

/** The key of one further page of a list; `userId` is empty for catalogue lists. */
export const pageKey = (
  family: FamilyName,
  userId: string,
  query: QueryRecord,
  page: number,
  size: number,
): PageKey => [family, userId, PAGE, pageText(family, query, page, size)];

/** The query of a page key, as the page's request sends it. */
export const pageQuery = (key: PageKey) => new URLSearchParams(key[3].slice(key[3].indexOf("?") + 1));

export const isPageKey = (key: unknown): key is PageKey => Array.isArray(key) && key[2] === PAGE;

/** Whether `key` is of `family` (and, when given, of that user). */
export function inFamily(key: unknown, family: FamilyName, userId?: string): boolean {
  if (!Array.isArray(key) || key[0] !== family) return false;
  return userId === undefined || key[1] === userId;
}
