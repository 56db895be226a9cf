// Paged lists: each page of a list has a cache key made of its family, its user and the query with
// `page` and `size`; a further page is asked for when the last cell comes near the visible area.
import { useCallback, useEffect, useState } from "react";
import { useInView } from "react-intersection-observer";
import useSWRInfinite from "swr/infinite";
import { useReloadablePagedList } from "@/state/cacheFamilies";
import { useHeldCacheKeys } from "@/state/requestCache";
import { fetchAssets, type Asset, type AssetQuery } from "@/services";
import { pageKey, pageQuery, type FamilyName, type PageKey, type QueryRecord } from "@/services/cacheKeys";

export type { QueryRecord } from "@/services/cacheKeys";

/** The page fetcher of the asset lists: the asset query read back from a page key. */
export function fetchAssetsForKey(key: PageKey): Promise<Asset[]> {
  const query = pageQuery(key);
  const text = (name: string) => query.get(name) ?? undefined;
  const assetQuery: AssetQuery = {
    assetType: text("assetType"),
    sort: text("sort"),
    assetCollections: text("assetCollections"),
    renderers: text("renderers"),
    resolutions: text("resolutions"),
    searchTerm: text("searchTerm"),
    categoryPathPrefix: text("categoryPathPrefix"),
    page: query.get("page") ?? "",
    size: query.get("size") ?? "50",
    freeOnly: query.get("freeOnly") === "true",
  };
  return fetchAssets(assetQuery);
}

export interface PageListOptions<T> {
  family: FamilyName;
  /** The signed-in user for a user's list; empty for the catalogue. */
  userId: string;
  query: QueryRecord;
  pageSize: number;
  firstPage: T[];
  fetcher: (key: PageKey) => Promise<T[] | undefined>;
  /** Pages asked for at first (5 for the download lists). */
  initialCount?: number;
  /** The history list asks for every page again each time and ignores a short first page. */
  everyPageAgain?: boolean;
}

export function usePageList<T>({
  family,
  userId,
  query,
  pageSize,
  firstPage,
  fetcher,
  initialCount = 1,
  everyPageAgain = false,
}: PageListOptions<T>) {
  const short = !everyPageAgain && firstPage.length < pageSize;
  const getKey = (index: number, previous: T[] | undefined | null) => {
    if (short) return null;
    if (index > 0 && previous && previous.length === 0) return null;
    return pageKey(family, userId, query, index, pageSize);
  };
  const { data, size, setSize, isLoading, isValidating, mutate } = useSWRInfinite<T[] | undefined>(getKey, fetcher, {
    initialSize: initialCount,
    revalidateFirstPage: everyPageAgain,
    revalidateAll: everyPageAgain,
  });
  // The pages shown are kept in the request cache while the list is: their keys have no hook.
  const shownKeys: PageKey[] = [];
  for (let index = 0; index < size; index++) {
    const key = getKey(index, data?.[index - 1]);
    if (!key) break;
    shownKeys.push(key);
  }
  useHeldCacheKeys(shownKeys);
  // A trigger while pages are on their way waits for them, so no page is asked for twice.
  const [waiting, setWaiting] = useState(false);
  useReloadablePagedList(family, userId, mutate);
  const pages = short ? [firstPage] : [data?.[0] ?? firstPage, ...(data?.slice(1) ?? [])];
  const items = pages.flatMap((page) => page ?? []);
  const ended = short || (data !== undefined && data.length > 0 && (data[data.length - 1]?.length ?? 0) === 0);
  const grow = useCallback(() => {
    if (ended) return;
    if (isValidating) setWaiting(true);
    else void setSize((count) => count + 1);
  }, [ended, isValidating, setSize]);
  useEffect(() => {
    if (!waiting || isValidating) return;
    setWaiting(false);
    if (!ended) void setSize((count) => count + 1);
  }, [waiting, isValidating, ended, setSize]);
  return { items, grow, isLoading: !short && isLoading, reload: mutate };
}

/** The scroll trigger: fires when the watched cell comes within 200 % of the visible area. */
export function useScrollTrigger(onNear: () => void) {
  const { ref } = useInView({ rootMargin: "200%", onChange: (inView) => inView && onNear() });
  return ref;
}
