// Route "/history": the whole download history, installed or not.
import { useEffect, useMemo, useState } from "react";
import { useSearchParams } from "react-router";
import { AssetListView } from "@/grids/AssetListView";
import { fetchDownloadHistory, type DownloadHistoryEntry } from "@/services";
import { DOWNLOADS_EMPTY, historyAssets, useDownloadHistoryPages } from "./DownloadedPage";
import { PageLoading } from "@/ui/PageViews";
import { historyQuery } from "./routeQueries";
import { useSignedInPage } from "./useSignedInPage";

export function HistoryPage() {
  const [params] = useSearchParams();
  const { authn, userId, accessToken } = useSignedInPage(false);
  const query = useMemo(() => historyQuery(params), [params]);
  const [firstPage, setFirstPage] = useState<DownloadHistoryEntry[]>([]);
  const [loading, setLoading] = useState(true);

  useEffect(() => {
    if (!authn || !userId || !accessToken) return;
    let current = true;
    setLoading(true);
    void fetchDownloadHistory(userId, accessToken, query).then((answer) => {
      if (!current) return;
      if (Array.isArray(answer)) setFirstPage(answer);
      setLoading(false);
    });
    return () => {
      current = false;
    };
  }, [authn, userId, accessToken, query]);

  if (loading) return <PageLoading />;
  return <HistoryList firstPage={firstPage} query={query} userId={userId} token={accessToken} />;
}

function HistoryList({
  firstPage,
  query,
  userId,
  token,
}: {
  firstPage: DownloadHistoryEntry[];
  query: ReturnType<typeof historyQuery>;
  userId: string;
  token: string;
}) {
  const { items, grow, isLoading } = useDownloadHistoryPages({ firstPage, query, userId, token, everyPageAgain: true });
  const assets = useMemo(
    () => historyAssets(items, String(query.assetType), String(query.searchTerm), false),
    [items, query],
  );
  if (isLoading) return <PageLoading />;
  return (
    <AssetListView
      assets={assets}
      query={{
        ...query,
        assetType: String(query.assetType),
        searchTerm: String(query.searchTerm),
        categoryPathPrefix: String(query.categoryPathPrefix),
      }}
      noResults={DOWNLOADS_EMPTY}
      onIntersect={grow}
    />
  );
}
