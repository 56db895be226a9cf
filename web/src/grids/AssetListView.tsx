import type { ReactNode } from "react";
import { DetailsLayout } from "@/details/DetailsLayout";
import type { Asset } from "@/services";
import { useCardSize } from "@/state/viewState";
import { AssetCells } from "./AssetCells";
import { EmptyState, type EmptyStateProps } from "./EmptyState";
import { categoryHeading, noResultsBody } from "./listHeadings";

export function AssetListView({
  assets,
  query,
  noResults,
  onIntersect,
  onUpdate,
  children,
}: {
  assets: Asset[];
  query: { categoryPathPrefix?: string; assetType?: string; searchTerm?: string };
  noResults?: EmptyStateProps;
  onIntersect: () => void;
  onUpdate?: (asset: Asset) => void;
  children?: ReactNode;
}) {
  const cardSize = useCardSize();
  const heading = categoryHeading(query.categoryPathPrefix);
  return (
    <DetailsLayout>
      {children}
      {assets.length > 0 ? (
        <>
          {heading && <h1 className="text-label-lg font-semibold text-gray-0">{heading}</h1>}
          <AssetCells assets={assets} size={cardSize} onNearEnd={onIntersect} onUpdate={onUpdate} />
        </>
      ) : noResults ? (
        <EmptyState {...noResults} />
      ) : (
        <EmptyState isSearch title="No Results" body={noResultsBody(query, "'")} />
      )}
    </DetailsLayout>
  );
}
