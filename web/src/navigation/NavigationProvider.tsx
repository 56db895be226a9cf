import { createContext, useCallback, useEffect, useMemo, useState, type ReactNode } from "react";
import { useLocation, useSearchParams } from "react-router";
import type { CatalogueMetadata } from "@/services";
import { requireContext } from "@/state/requireContext";
import { currentPathFor, expansionsFor, NAVIGATION_PANELS, panelTree, type PanelKey } from "./panels";
import type { TreeNode } from "./tree";

export type Expansions = Record<number, string>;

export interface NavigationValue {
  categories: TreeNode[];
  collectionCategories: TreeNode[];
  industryCategories: TreeNode[];
  styleCategories: TreeNode[];
  playlists: TreeNode[];
  categoriesOpen: boolean;
  collectionCategoriesOpen: boolean;
  industryCategoriesOpen: boolean;
  styleCategoriesOpen: boolean;
  playlistsOpen: boolean;
  assetsPath: string;
  collectionsPath: string;
  industryPath: string;
  stylePath: string;
  playlistsPath: string;
  isAssetsPath: boolean;
  isCollectionsPath: boolean;
  isIndustryPath: boolean;
  isStylePath: boolean;
  isPlaylistsPath: boolean;
  selected: string | null;
  expansions: Expansions;
  currentPath: string;
  setExpansions: (expansions: Expansions) => void;
  setUserExpansions: (expansions: Expansions) => void;
  setSelected: (id: string | null) => void;
  setCurrentPath: (path: string) => void;
  toggleCategory: (key: PanelKey) => void;
  expansionHandler: (id: string, depth: number) => void;
}

const NavigationContext = createContext<NavigationValue | undefined>(undefined);

export const useNavigationContext = () =>
  requireContext(NavigationContext, "useNavigationContext", "NavigationProvider");

const CLOSED: Record<PanelKey, boolean> = {
  categories: false,
  collectionCategories: false,
  industryCategories: false,
  styleCategories: false,
  playlists: false,
};

const EMPTY_TREES: Record<PanelKey, TreeNode[]> = {
  categories: [],
  collectionCategories: [],
  industryCategories: [],
  styleCategories: [],
  playlists: [],
};

export function NavigationProvider({
  metadata,
  children,
}: {
  metadata: Pick<CatalogueMetadata, "categories">;
  children?: ReactNode;
}) {
  const location = useLocation();
  const [params] = useSearchParams();
  const prefix = params.get("categoryPathPrefix") ?? "";
  const [selected, setSelected] = useState<string | null>(prefix || null);
  const [autoExpansions, setExpansions] = useState<Expansions>({});
  const [userExpansions, setUserExpansions] = useState<Expansions>({});
  const [currentPath, setCurrentPath] = useState(location.pathname);
  const [openFlags, setOpenFlags] = useState(CLOSED);
  const [trees, setTrees] = useState(EMPTY_TREES);

  useEffect(() => {
    setCurrentPath(currentPathFor(location.pathname, prefix));
  }, [location.pathname, prefix]);

  // The selected category follows the route: a route without one (search results) selects none.
  useEffect(() => {
    setSelected(prefix || null);
    if (prefix) setExpansions(expansionsFor(prefix));
  }, [prefix]);

  const categories = metadata.categories;
  useEffect(() => {
    const next = { ...EMPTY_TREES };
    for (const panel of NAVIGATION_PANELS) next[panel.key] = panelTree(panel, categories ?? [], selected, currentPath);
    setTrees(next);
  }, [categories, selected, currentPath]);

  const toggleCategory = useCallback((key: PanelKey) => {
    setOpenFlags((old) => ({ ...CLOSED, [key]: !old[key] }));
  }, []);

  const expansionHandler = useCallback((id: string, depth: number) => {
    setUserExpansions((old) => (depth === 0 ? { 0: id } : { ...old, [depth]: id }));
  }, []);

  const value = useMemo<NavigationValue>(() => {
    const pathValues: Record<string, string | boolean> = {};
    for (const panel of NAVIGATION_PANELS) {
      const suffix = panel.pathKey.charAt(0).toUpperCase() + panel.pathKey.slice(1);
      pathValues[`${panel.pathKey}Path`] = panel.path;
      pathValues[`is${suffix}Path`] = currentPath.startsWith(panel.path);
    }
    return {
      ...trees,
      categoriesOpen: openFlags.categories,
      collectionCategoriesOpen: openFlags.collectionCategories,
      industryCategoriesOpen: openFlags.industryCategories,
      styleCategoriesOpen: openFlags.styleCategories,
      playlistsOpen: openFlags.playlists,
      ...(pathValues as Pick<
        NavigationValue,
        | "assetsPath"
        | "collectionsPath"
        | "industryPath"
        | "stylePath"
        | "playlistsPath"
        | "isAssetsPath"
        | "isCollectionsPath"
        | "isIndustryPath"
        | "isStylePath"
        | "isPlaylistsPath"
      >),
      selected,
      expansions: { ...autoExpansions, ...userExpansions },
      currentPath,
      setExpansions,
      setUserExpansions,
      setSelected,
      setCurrentPath,
      toggleCategory,
      expansionHandler,
    };
  }, [trees, openFlags, selected, autoExpansions, userExpansions, currentPath, toggleCategory, expansionHandler]);

  return <NavigationContext.Provider value={value}>{children}</NavigationContext.Provider>;
}
