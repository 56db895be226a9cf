// Route "/downloaded" ("My Downloads"): downloaded assets that are installed on this computer.
import { useMemo } from "react";
import { useSearchParams } from "react-router";
import useSWR from "swr";
import { findExportItem, queueItemId, useDownloadQueue } from "@/downloads/DownloadQueueProvider";
import { AssetListView } from "@/grids/AssetListView";
import { usePageList, type QueryRecord } from "@/grids/pageList";
import { fetchDownloadHistory, type Asset, type DownloadHistoryEntry } from "@/services";
import { pageQuery, UserFamily, userKey } from "@/services/cacheKeys";
import { entryAsset, matchesListQuery, sortAssets, withoutRepeats } from "./assetOrder";
import { PageError, PageLoading } from "@/ui/PageViews";
import { customerListQuery, queryRecordText } from "./routeQueries";
import { useSignedInPage } from "./useSignedInPage";

export const DOWNLOADS_EMPTY = {
  title: "No Dowloaded Assets",
  body: "Assets you have previously downloaded will appear here.",
};

/** The assets of download-history entries: prepared, published, once each, through the list filters. */
export function historyAssets(
  entries: DownloadHistoryEntry[],
  assetType: string,
  searchTerm: string,
  withCreatedAt: boolean,
) {
  const assets = entries.map((entry) => entryAsset(entry, withCreatedAt)).filter((asset): asset is Asset => !!asset);
  return withoutRepeats(assets.filter((asset) => matchesListQuery(asset, "", ""))).filter((asset) =>
    matchesListQuery(asset, assetType, searchTerm),
  );
}

export function DownloadedPage() {
  const [params] = useSearchParams();
  const { authn, userId, accessToken } = useSignedInPage(true);
  const query = useMemo(() => customerListQuery(params), [params]);
  const first = useSWR(
    authn && userId && accessToken
      ? userKey(UserFamily.userDownloads, userId, accessToken, queryRecordText(query))
      : null,
    () => fetchDownloadHistory(userId, accessToken, query),
    { keepPreviousData: true, dedupingInterval: 2000, shouldRetryOnError: false },
  );
  if (!authn || first.isLoading) return <PageLoading />;
  if (first.error) return <PageError />;
  return <DownloadsList firstPage={first.data ?? []} query={query} userId={userId} token={accessToken} />;
}

function DownloadsList({
  firstPage,
  query,
  userId,
  token,
}: {
  firstPage: DownloadHistoryEntry[];
  query: ReturnType<typeof customerListQuery>;
  userId: string;
  token: string;
}) {
  const { state: queues } = useDownloadQueue();
  const { items, grow, isLoading } = useDownloadHistoryPages({ firstPage, query, userId, token });
  const assets = useMemo(
    () =>
      sortAssets(
        historyAssets(items, query.assetType, query.searchTerm, true).filter(
          (asset) => findExportItem(queues, queueItemId(asset)) !== undefined,
        ),
        query.sort,
        "createdAt",
      ),
    [items, query, queues],
  );
  if (isLoading) return <PageLoading />;
  return <AssetListView assets={assets} query={query} noResults={DOWNLOADS_EMPTY} onIntersect={grow} />;
}

/** The user's download history page by page, as the downloads and history pages list it. */
export function useDownloadHistoryPages({
  firstPage,
  query,
  userId,
  token,
  everyPageAgain = false,
}: {
  firstPage: DownloadHistoryEntry[];
  query: QueryRecord;
  userId: string;
  token: string;
  everyPageAgain?: boolean;
}) {
  return usePageList<DownloadHistoryEntry>({
    family: UserFamily.userDownloads,
    userId,
    query,
    pageSize: Number(query.size) || 32,
    firstPage,
    initialCount: 5,
    everyPageAgain,
    fetcher: async (key) => (await fetchDownloadHistory(userId, token, pageQuery(key))) ?? [],
  });
}
