// Route "/collections/category": the single collection of a category.
import { useEffect, useState } from "react";
import { useSearchParams } from "react-router";
import { CollectionAssetsView } from "@/grids/CollectionAssetsView";
import { EmptyState } from "@/grids/EmptyState";
import { BROWSE_BODY } from "@/grids/listHeadings";
import { fetchAssets, fetchCollections, type Asset, type AssetQuery, type Collection } from "@/services";
import { PageLoading } from "@/ui/PageViews";

interface Found {
  collection: Collection;
  query: AssetQuery;
  assets: Asset[];
}

export function CollectionCategoryPage() {
  const [params] = useSearchParams();
  const [found, setFound] = useState<Found | null>(null);
  const [loading, setLoading] = useState(true);
  const prefix = params.get("categoryPathPrefix") ?? "";
  const size = params.get("size") || "32";
  const assetType = params.get("assetType") ?? "";
  const sort = params.get("sort") ?? "";
  const searchTerm = params.get("searchTerm") ?? "";

  useEffect(() => {
    let current = true;
    setFound(null);
    if (!prefix) {
      setLoading(false);
      return;
    }
    setLoading(true);
    (async () => {
      try {
        const collections = await fetchCollections({ categoryPathPrefix: prefix, size });
        if (collections.length !== 1) return;
        const query: AssetQuery = { assetType, sort, assetCollections: collections[0].id, searchTerm, size: "32" };
        const assets = await fetchAssets(query);
        if (current) setFound({ collection: collections[0], query, assets });
      } catch (error) {
        console.error("Error loading the category's collection", error);
      } finally {
        if (current) setLoading(false);
      }
    })();
    return () => {
      current = false;
    };
  }, [prefix, size, assetType, sort, searchTerm]);

  if (loading) return <PageLoading />;
  if (found && found.assets.length > 0)
    return <CollectionAssetsView collection={found.collection} assets={found.assets} query={found.query} />;
  return <EmptyState isSearch title="No Results Found." body={BROWSE_BODY} />;
}
