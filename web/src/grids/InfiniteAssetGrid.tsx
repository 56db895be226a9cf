import { useEffect, type ReactNode } from "react";
import { trackCategoryVisit, trackSearchResults } from "@/analytics/events";
import { DetailsLayout } from "@/details/DetailsLayout";
import type { Asset, AssetQuery } from "@/services";
import { useCardSize } from "@/state/viewState";
import { AssetCells } from "./AssetCells";
import { EmptyState, type EmptyStateProps } from "./EmptyState";
import { categoryHeading, noResultsBody, searchWords } from "./listHeadings";
import { useAssetPages } from "./useAssetPages";

export function InfiniteAssetGrid({
  assets,
  query,
  noResults,
  children,
}: {
  assets: Asset[];
  query: AssetQuery;
  noResults?: EmptyStateProps;
  children?: ReactNode;
}) {
  const cardSize = useCardSize();
  const { shown, grow } = useAssetPages(query, assets);
  const searchTerm = typeof query.searchTerm === "string" ? query.searchTerm : "";
  const prefix = query.categoryPathPrefix ?? "";

  useEffect(() => {
    if (prefix) trackCategoryVisit(prefix);
    if (searchTerm) trackSearchResults(query, shown.length);
  }, [query, prefix, shown.length]);

  const heading = searchTerm ? `Search results for: ${searchWords(searchTerm)}` : categoryHeading(prefix);
  return (
    <DetailsLayout>
      {children}
      {shown.length > 0 ? (
        <>
          {heading && <h1 className="text-label-lg font-semibold text-gray-0">{heading}</h1>}
          <AssetCells assets={shown} size={cardSize} onNearEnd={grow} />
        </>
      ) : noResults ? (
        <EmptyState {...noResults} />
      ) : (
        <>
          {!searchTerm && heading && <h1 className="text-label-lg font-semibold text-gray-0">{heading}</h1>}
          <EmptyState isSearch title="No Results" body={noResultsBody(query, "’")} />
        </>
      )}
    </DetailsLayout>
  );
}
