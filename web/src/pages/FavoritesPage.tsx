// Route "/favorites": the user's favourite assets.
import { useMemo } from "react";
import { useSearchParams } from "react-router";
import useSWR from "swr";
import { AssetListView } from "@/grids/AssetListView";
import { usePageList } from "@/grids/pageList";
import { fetchFavouritesList, readFavouritesList, type FavouriteEntry } from "@/services";
import { pageQuery, UserFamily, userKey } from "@/services/cacheKeys";
import { entryAsset, matchesListQuery, sortAssets } from "./assetOrder";
import { FavoritesLoading, PageError, PageLoading } from "@/ui/PageViews";
import { customerListQuery, queryRecordText } from "./routeQueries";
import { useSignedInPage } from "./useSignedInPage";

export function FavoritesPage() {
  const [params] = useSearchParams();
  const { authn, userId, accessToken } = useSignedInPage(true);
  const query = useMemo(() => customerListQuery(params), [params]);
  const queryText = queryRecordText(query);
  const first = useSWR(
    authn && userId && accessToken ? userKey(UserFamily.favourites, userId, accessToken, queryText) : null,
    // A failed first page shows the error view: an empty list would tell the user they have none.
    () => readFavouritesList(userId, accessToken, query),
    { keepPreviousData: true, dedupingInterval: 1000, shouldRetryOnError: false },
  );
  if (first.isLoading || (!first.data && !first.error)) return <FavoritesLoading />;
  if (first.error) return <PageError />;
  return <FavouritesList firstPage={first.data ?? []} query={query} userId={userId} token={accessToken} />;
}

function FavouritesList({
  firstPage,
  query,
  userId,
  token,
}: {
  firstPage: FavouriteEntry[];
  query: ReturnType<typeof customerListQuery>;
  userId: string;
  token: string;
}) {
  const { items, grow, isLoading, reload } = usePageList<FavouriteEntry>({
    family: UserFamily.favourites,
    userId,
    query,
    pageSize: Number(query.size) || 32,
    firstPage,
    fetcher: (key) => fetchFavouritesList(userId, token, pageQuery(key)),
  });
  const assets = useMemo(
    () =>
      sortAssets(
        items
          .map((entry) => entryAsset(entry))
          .filter((asset) => !!asset && matchesListQuery(asset, query.assetType, query.searchTerm)) as NonNullable<
          ReturnType<typeof entryAsset>
        >[],
        query.sort,
        "publishedAt",
      ),
    [items, query],
  );
  if (isLoading) return <PageLoading />;
  return (
    <AssetListView
      assets={assets}
      query={query}
      noResults={{ title: "No Favorite Assets", body: "Assets marked as favorite will appear here." }}
      onIntersect={grow}
      onUpdate={() => void reload()}
    />
  );
}
