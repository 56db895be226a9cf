// Route "/collections": the collections of a category.
import { useEffect, useMemo } from "react";
import { useSearchParams } from "react-router";
import useSWR from "swr";
import { trackCollectionCategoryVisit } from "@/analytics/events";
import { CollectionCard } from "@/grids/CollectionCard";
import { CollectionGrid } from "@/grids/CollectionGrid";
import { CollectionHeader } from "@/grids/CollectionHeader";
import { EmptyState } from "@/grids/EmptyState";
import { fetchCollections, type Collection } from "@/services";
import { catalogueKey, CatalogueFamily } from "@/services/cacheKeys";
import { useStore } from "@/state/store";
import { PageError, PageLoading } from "@/ui/PageViews";

const byName = (a: Collection, b: Collection) => String(a.name ?? "").localeCompare(String(b.name ?? ""));

export function CollectionsPage() {
  const [params] = useSearchParams();
  const { state } = useStore();
  const query = useMemo(
    () => ({ categoryPathPrefix: params.get("categoryPathPrefix") ?? "", size: params.get("size") || "200" }),
    [params],
  );
  const { data, error, isLoading } = useSWR(catalogueKey(CatalogueFamily.collections, query), async () =>
    (await fetchCollections(query)).sort(byName),
  );
  const category = (state.categories ?? []).find((entry) => entry.path === query.categoryPathPrefix);

  useEffect(() => {
    if (category) trackCollectionCategoryVisit(category.name);
  }, [category]);

  if (isLoading) return <PageLoading />;
  if (error || !data) return <PageError />;
  const shown = data.filter((collection) => collection.headerImage && collection.status === "PUBLISHED");
  if (shown.length === 0) return <EmptyState title="No Results Found." />;
  return (
    <div className="flex flex-col gap-4 p-4">
      {category?.name && <h1 className="text-display-sm font-semibold text-gray-0">{category.name}</h1>}
      {category?.headerImage && (
        <CollectionHeader
          imgSrc={category.headerImage.path}
          title={`${category.name} Collections`}
          description={typeof category.description === "string" ? category.description : undefined}
        />
      )}
      <CollectionGrid>
        {shown.map((collection, index) => (
          <CollectionCard
            key={collection.id}
            collection={collection}
            preload={index < 48}
            url={`/collections/single?${new URLSearchParams({
              collectionId: collection.id,
              categoryPathPrefix: category?.path ?? "",
            })}`}
          />
        ))}
      </CollectionGrid>
    </div>
  );
}
