// Paged lists: each page of a list has a cache key made of a prefix and the query with `page` and
// `size`; a further page is asked for when the last cell comes near the visible area.
import { useCallback, useEffect, useState } from "react";
import { useInView } from "react-intersection-observer";
import useSWRInfinite from "swr/infinite";
import { fetchAssets, type Asset, type AssetQuery } from "@/services";
import { queryText } from "@/services/query";

export type QueryRecord = Record<string, string | boolean | number | undefined | null>;

/** prefix?query, with `size` replacing the record's own value in place and `page` last. */
export function pageKey(prefix: string, query: QueryRecord, page: number, size: number): string {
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

export const keyQuery = (key: string) => new URLSearchParams(key.slice(key.indexOf("?") + 1));

/** The page fetcher of the asset lists: the asset query read back from a page key. */
export function fetchAssetsForKey(key: string): Promise<Asset[]> {
  const query = keyQuery(key);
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
  prefix: string;
  query: QueryRecord;
  pageSize: number;
  firstPage: T[];
  fetcher: (key: string) => Promise<T[] | undefined>;
  /** Pages asked for at first (5 for the download lists). */
  initialCount?: number;
  /** The history list asks for every page again each time and ignores a short first page. */
  everyPageAgain?: boolean;
}

export function usePageList<T>({
  prefix,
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
    return pageKey(prefix, query, index, pageSize);
  };
  const { data, setSize, isLoading, isValidating, mutate } = useSWRInfinite<T[] | undefined>(getKey, fetcher, {
    initialSize: initialCount,
    revalidateFirstPage: everyPageAgain,
    revalidateAll: everyPageAgain,
  });
  // A trigger while pages are on their way waits for them, so no page is asked for twice.
  const [waiting, setWaiting] = useState(false);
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
