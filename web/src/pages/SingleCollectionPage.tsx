// Route "/collections/single": one collection's assets.
import { useMemo } from "react";
import { useSearchParams } from "react-router";
import useSWR from "swr";
import { CollectionAssetsView } from "@/grids/CollectionAssetsView";
import { EmptyState } from "@/grids/EmptyState";
import { BROWSE_BODY } from "@/grids/listHeadings";
import { fetchAssets, fetchCollection } from "@/services";
import { catalogueKey, CatalogueFamily } from "@/services/cacheKeys";
import { PageError, PageLoading } from "@/ui/PageViews";
import { singleCollectionQuery } from "./routeQueries";

export function SingleCollectionPage() {
  const [params] = useSearchParams();
  const id = params.get("collectionId");
  const query = useMemo(() => singleCollectionQuery(params), [params]);
  const collection = useSWR(id ? catalogueKey(CatalogueFamily.collections, id) : null, () => fetchCollection(id!), {
    fallbackData: null,
  });
  const assets = useSWR(
    id ? catalogueKey(CatalogueFamily.collectionAssets, id, query) : null,
    () => fetchAssets(query),
    { fallbackData: [] },
  );

  if (collection.isLoading || assets.isLoading) return <PageLoading />;
  if (collection.error || assets.error) return <PageError />;
  if (collection.data && assets.data && assets.data.length > 0)
    return <CollectionAssetsView collection={collection.data} assets={assets.data} query={query} />;
  return <EmptyState isSearch title="No Results Found." body={BROWSE_BODY} />;
}
