import { useEffect, type ReactNode } from "react";
import { useSearchParams } from "react-router";
import { trackCollectionVisit } from "@/analytics/events";
import { DetailsLayout } from "@/details/DetailsLayout";
import type { Asset, AssetQuery, Collection } from "@/services";
import { useCardSize } from "@/state/viewState";
import { AssetCells } from "./AssetCells";
import { CollectionHeader } from "./CollectionHeader";
import { EmptyState } from "./EmptyState";
import { BROWSE_BODY } from "./listHeadings";
import { useAssetPages } from "./useAssetPages";

/** The route's category prefix, else the part before "_" of the collection's first nested category. */
export function headerCategory(routePrefix: string | null, collection: Collection): string | undefined {
  if (routePrefix) return routePrefix;
  const nested = Array.isArray(collection.categories)
    ? collection.categories.find((name) => typeof name === "string" && name.includes("_"))
    : undefined;
  return nested?.split("_")[0];
}

export function CollectionAssetsView({
  collection,
  assets,
  query,
  children,
}: {
  collection: Collection;
  assets: Asset[];
  query: AssetQuery;
  children?: ReactNode;
}) {
  const cardSize = useCardSize();
  const [params] = useSearchParams();
  const { shown, grow } = useAssetPages(query, assets);

  useEffect(() => {
    trackCollectionVisit(collection.name);
  }, [collection.name]);

  return (
    <DetailsLayout>
      {children}
      {shown.length > 0 ? (
        <>
          {collection.headerImage && (
            <CollectionHeader
              imgSrc={collection.headerImage.path}
              title={collection.name}
              description={collection.description}
              category={headerCategory(params.get("categoryPathPrefix"), collection)}
            />
          )}
          <AssetCells assets={shown} size={cardSize} onNearEnd={grow} />
        </>
      ) : (
        <EmptyState isSearch title="No Results Found." body={BROWSE_BODY} />
      )}
    </DetailsLayout>
  );
}
