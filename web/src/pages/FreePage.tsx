// Route "/free": the free assets.
import { useEffect, useMemo } from "react";
import { useSearchParams } from "react-router";
import useSWR from "swr";
import { trackFreeAssetsView } from "@/analytics/events";
import { openInBrowser, sitePage } from "@/services/externalPages";
import { useWindowWidth } from "@/ui/useWindowWidth";
import { HeaderCard } from "@/grids/HeaderCard";
import { InfiniteAssetGrid } from "@/grids/InfiniteAssetGrid";
import { catalogueBase, fetchAssets, type Asset, type AssetQuery } from "@/services";
import { catalogueKey, CatalogueFamily } from "@/services/cacheKeys";
import { useStore } from "@/state/store";
import { PrimaryButton } from "@/ui/Buttons";
import { PageError } from "@/ui/PageViews";
import { assetGridQuery } from "./routeQueries";

const FREE_DESCRIPTION =
  "Start using 50+ popular Quorvane assets for free. Simply create your free account, download, and work with your favorite 3D apps.";

function FreeContent({ assets, query }: { assets: Asset[]; query: AssetQuery }) {
  const { state } = useStore();
  const free = (state.categories ?? []).find((category) => String(category.name).toLowerCase() === "free");
  useEffect(() => {
    trackFreeAssetsView();
  }, [assets]);
  return (
    <InfiniteAssetGrid assets={assets} query={query} noResults={{ title: "Sorry, No Free Results Found." }}>
      {free?.headerImage && (
        <HeaderCard
          size="free"
          imageSrc={free.headerImage.path}
          preload
          title="Get Started For Free"
          description={FREE_DESCRIPTION}
        >
          <PrimaryButton onClick={() => openInBrowser(sitePage("/register"))}>Start for Free</PrimaryButton>
        </HeaderCard>
      )}
    </InfiniteAssetGrid>
  );
}

export function FreeAssetsSkeleton() {
  const width = useWindowWidth();
  const columns = width >= 961 ? 8 : width >= 700 ? 7 : width >= 400 ? 5 : 3;
  return (
    <div className="flex animate-pulse flex-col gap-4 p-4" data-testid="free-skeleton">
      <HeaderCard size="free" imageSrc="/placeholder.png" title="" />
      <div
        className="grid"
        style={{ gridTemplateColumns: `repeat(${columns}, minmax(0, 1fr))`, gap: width >= 961 ? 12 : 8 }}
      >
        {Array.from({ length: 16 }, (_, i) => (
          <div key={i} className="aspect-square rounded-md bg-gray-850" />
        ))}
      </div>
    </div>
  );
}

export function FreePage() {
  const [params] = useSearchParams();
  const query = useMemo(() => assetGridQuery(params, true), [params]);
  const { data, error, isLoading } = useSWR(
    catalogueKey(CatalogueFamily.freeAssets, `${catalogueBase()}/assets`, query),
    () => fetchAssets(query),
  );
  if (isLoading) return <FreeAssetsSkeleton />;
  if (error || !data) return <PageError />;
  return <FreeContent assets={data} query={query} />;
}
