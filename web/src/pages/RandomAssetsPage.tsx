// Route "/assets/random": a random pick from the catalogue snapshot.
import { useEffect, useMemo } from "react";
import { useSearchParams } from "react-router";
import { DetailsLayout } from "@/details/DetailsLayout";
import { AssetGrid } from "@/grids/AssetGrid";
import { useRandomSubset } from "@/search/AssetSearchProvider";
import { useCardSize } from "@/state/viewState";
import { AssetTile } from "@/tiles/AssetTile";
import { byName, NEWEST, sortAssets } from "./assetOrder";
import { PageLoading } from "@/ui/PageViews";

export const RANDOM_COUNT = 28;
export const EXCLUDED_COLLECTION_IDS = ["415d4d60-79a6-4df3-9e26-68d58de90e2d"];

export function RandomAssetsPage() {
  const [params] = useSearchParams();
  const cardSize = useCardSize();
  const { randomSubset, randomizeSubset } = useRandomSubset();
  const seed = params.get("seed") ?? "";
  const assetType = params.get("assetType") || undefined;
  const sort = params.get("sort") ?? "";

  useEffect(() => {
    randomizeSubset(RANDOM_COUNT, assetType, EXCLUDED_COLLECTION_IDS);
  }, [seed, assetType, randomizeSubset]);

  const ordered = useMemo(
    () => (sort === NEWEST ? sortAssets(randomSubset, NEWEST, "publishedAt") : [...randomSubset].sort(byName)),
    [randomSubset, sort],
  );

  if (randomSubset.length === 0) return <PageLoading />;
  return (
    <DetailsLayout>
      <h1 className="text-label-lg font-semibold text-gray-0">Random Assets</h1>
      <AssetGrid size={cardSize}>
        {ordered.map((asset) => (
          <AssetTile key={asset.id} asset={asset} preload />
        ))}
      </AssetGrid>
    </DetailsLayout>
  );
}
