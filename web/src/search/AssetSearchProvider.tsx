// Tag search over the catalogue snapshot: the tag index, suggestions for the search text and
// random picks of assets.
import {
  createContext,
  useCallback,
  useDeferredValue,
  useEffect,
  useMemo,
  useRef,
  useState,
  type ReactNode,
} from "react";
import { useSearchParams } from "react-router";
import type { Asset } from "@/services";
import { requireContext } from "@/state/requireContext";
import { randomSubset as drawRandomSubset, type RandomSubsetOptions } from "./randomSubset";
import type { SnapshotAsset } from "./snapshotAsset";
import type { Suggestion } from "./suggestionList";
import type { TagIndex } from "./tagIndex";

export const SUGGESTION_DELAY_MS = 25;

type SuggestFunction = typeof import("./searchIndex").computeSuggestions;

interface AssetSearchValue {
  setSearchText: (text: string) => void;
  suggestions: Suggestion[];
  indexLoading: boolean;
  randomSubset: Asset[];
  randomizeSubset: (count?: number, assetType?: string, excludedCollectionIds?: readonly string[]) => void;
}

const AssetSearchContext = createContext<AssetSearchValue | undefined>(undefined);

const NO_SUGGESTIONS: Suggestion[] = [];

export function AssetSearchProvider({ assets, children }: { assets: SnapshotAsset[]; children?: ReactNode }) {
  const [searchParams] = useSearchParams();
  const assetType = searchParams.get("assetType") ?? "";
  const [searchText, setSearchText] = useState("");
  const deferredText = useDeferredValue(searchText);
  const [suggestions, setSuggestions] = useState<Suggestion[]>(NO_SUGGESTIONS);
  const [indexLoading, setIndexLoading] = useState(true);
  const [randomSubset, setRandomSubset] = useState<Asset[]>([]);
  const index = useRef<{ built: TagIndex; suggest: SuggestFunction } | null>(null);
  const building = useRef(false);

  useEffect(() => {
    if (assets.length === 0 || building.current) return;
    building.current = true;
    import("./searchIndex")
      .then(async ({ buildTagIndex, computeSuggestions }) => {
        index.current = { built: await buildTagIndex(assets), suggest: computeSuggestions };
        console.log("Tag index initialized");
        setIndexLoading(false);
      })
      .catch((error: unknown) => console.error("The tag index could not be built", error));
  }, [assets]);

  useEffect(() => {
    if (indexLoading || !index.current) return;
    const { built, suggest } = index.current;
    const timer = setTimeout(() => setSuggestions(suggest(deferredText, built, assetType)), SUGGESTION_DELAY_MS);
    return () => clearTimeout(timer);
  }, [deferredText, assetType, assets, indexLoading]);

  // A new operation for every new asset list, so a page drawing on its change draws again.
  const randomizeSubset = useCallback(
    (count = 10, type?: string, excludedCollectionIds: readonly string[] = []) => {
      const options: RandomSubsetOptions = { count, assetType: type, excludedCollectionIds };
      setRandomSubset(drawRandomSubset(assets, options));
    },
    [assets],
  );

  const value = useMemo(
    () => ({ setSearchText, suggestions, indexLoading, randomSubset, randomizeSubset }),
    [suggestions, indexLoading, randomSubset, randomizeSubset],
  );
  return <AssetSearchContext.Provider value={value}>{children}</AssetSearchContext.Provider>;
}

const useAssetSearch = (accessor: string) => requireContext(AssetSearchContext, accessor, "AssetSearchProvider", "an");

export const useSetSearchText = () => useAssetSearch("useSetSearchText").setSearchText;
export const useSuggestions = () => useAssetSearch("useSuggestions").suggestions;
export const useSearchIndexLoading = () => useAssetSearch("useSearchIndexLoading").indexLoading;
export function useRandomSubset() {
  const { randomSubset, randomizeSubset } = useAssetSearch("useRandomSubset");
  return { randomSubset, randomizeSubset };
}
