// Route "/": the newest collections and assets of each kind.
import { useEffect } from "react";
import { useSearchParams } from "react-router";
import useSWR from "swr";
import { DetailsLayout } from "@/details/DetailsLayout";
import { AssetRow } from "@/grids/AssetRow";
import { CollectionCard } from "@/grids/CollectionCard";
import { CollectionGrid } from "@/grids/CollectionGrid";
import { fetchAssets, fetchCollections, type Asset, type Collection } from "@/services";
import { catalogueKey, CatalogueFamily } from "@/services/cacheKeys";
import { useCardSize } from "@/state/viewState";
import { AssetTile } from "@/tiles/AssetTile";
import { newestFirst } from "./assetOrder";

const ROWS = [
  { heading: "Materials", assetType: "MATERIAL", categoryPathPrefix: "material" },
  { heading: "Models", assetType: "MODEL", categoryPathPrefix: "model" },
  { heading: "Textures", assetType: "TEXTURE", categoryPathPrefix: "texture" },
  { heading: "HDRIs", assetType: "HDRI", categoryPathPrefix: "hdri" },
] as const;

interface NewPageData {
  collections: Collection[];
  rows: Asset[][];
}

const FALLBACK: NewPageData = { collections: [], rows: [[], [], [], []] };

async function loadNewPage(): Promise<NewPageData> {
  const [collections, ...rows] = await Promise.all([
    fetchCollections(),
    ...ROWS.map(({ assetType, categoryPathPrefix }) =>
      fetchAssets({ assetType, categoryPathPrefix, sort: "publishedAt,name", size: "12" }),
    ),
  ]);
  return { collections: newestFirst(collections as Collection[]), rows: (rows as Asset[][]).map(newestFirst) };
}

const isFeatured = (collection: Collection) =>
  Array.isArray(collection.categories) && collection.categories.includes("Featured");

/** The first four published collections with a header picture that pass `keep`. */
export const collectionStrip = (collections: Collection[], keep: (c: Collection) => boolean) =>
  collections.filter((c) => c.headerImage && c.status === "PUBLISHED" && keep(c)).slice(0, 4);

function Strip({ collections, preload }: { collections: Collection[]; preload: boolean }) {
  return (
    <CollectionGrid>
      {collections.map((collection) => (
        <CollectionCard
          key={collection.id}
          collection={collection}
          preload={preload}
          url={`/collections/single?${new URLSearchParams({ collectionId: collection.id, categoryPathPrefix: "" })}`}
        />
      ))}
    </CollectionGrid>
  );
}

export function NewPage() {
  const [params] = useSearchParams();
  const cardSize = useCardSize();
  const { data, error, isLoading } = useSWR(catalogueKey(CatalogueFamily.newPage), loadNewPage, {
    fallbackData: FALLBACK,
  });
  const loginComplete = params.has("loginComplete");

  useEffect(() => {
    if (!loginComplete) return;
    console.log("Priming history stack...");
    for (let i = 0; i < 10; i++) window.history.pushState({ dummy: true }, "", "/");
  }, [loginComplete]);

  if (isLoading) return <p className="p-6 text-body-sm font-semibold text-gray-500">Loading...</p>;
  if (error)
    return (
      <p className="p-6 text-body-sm font-semibold text-gray-500">{`Error loading page data: ${(error as Error).message}`}</p>
    );
  const { collections, rows } = data ?? FALLBACK;
  return (
    <DetailsLayout>
      <Strip collections={collectionStrip(collections, (c) => !isFeatured(c))} preload />
      {ROWS.map((row, index) => (
        <AssetRow
          key={row.heading}
          heading={row.heading}
          assets={rows[index] ?? []}
          size={cardSize}
          limit={12}
          AssetTile={AssetTile}
        />
      ))}
      <h2 className="text-label-md text-gray-500">Featured Collections</h2>
      <Strip collections={collectionStrip(collections, isFeatured)} preload={false} />
    </DetailsLayout>
  );
}
