// Route "/assets": the asset grid of the route's query.
import { useMemo } from "react";
import { useSearchParams } from "react-router";
import useSWR from "swr";
import { InfiniteAssetGrid } from "@/grids/InfiniteAssetGrid";
import { fetchAssets } from "@/services";
import { catalogueKey, CatalogueFamily } from "@/services/cacheKeys";
import { PageError, PageLoading } from "@/ui/PageViews";
import { assetGridQuery } from "./routeQueries";

export function AssetsPage() {
  const [params] = useSearchParams();
  const query = useMemo(() => assetGridQuery(params), [params]);
  const { data, error, isLoading } = useSWR(catalogueKey(CatalogueFamily.assets, query), () => fetchAssets(query));
  if (isLoading) return <PageLoading />;
  if (error || !data) return <PageError />;
  return <InfiniteAssetGrid assets={data} query={query} />;
}
