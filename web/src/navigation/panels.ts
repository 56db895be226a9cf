import type { Category } from "@/services";
import { buildCategoryTree, dropReservedCollectionRoots, unwrapSingleRoot, type TreeNode } from "./tree";

export type PanelKey = "categories" | "collectionCategories" | "industryCategories" | "styleCategories" | "playlists";

export interface NavigationPanel {
  key: PanelKey;
  pathKey: string;
  categoryType: "ASSETS" | "COLLECTIONS" | "PLAYLISTS";
  path: string;
  includePrefix?: string;
  excludePrefixes?: string[];
  pathPrefixMatch?: string;
  postProcess?: (tree: TreeNode[]) => TreeNode[];
}

export const NAVIGATION_PANELS: readonly NavigationPanel[] = [
  {
    key: "categories",
    pathKey: "assets",
    categoryType: "ASSETS",
    path: "/assets",
    excludePrefixes: ["Industry_", "Style_"],
  },
  {
    key: "collectionCategories",
    pathKey: "collections",
    categoryType: "COLLECTIONS",
    path: "/collections",
    postProcess: dropReservedCollectionRoots,
  },
  {
    key: "industryCategories",
    pathKey: "industry",
    categoryType: "ASSETS",
    path: "/industry",
    includePrefix: "Industry_",
    pathPrefixMatch: "industry",
    postProcess: unwrapSingleRoot,
  },
  {
    key: "styleCategories",
    pathKey: "style",
    categoryType: "ASSETS",
    path: "/style",
    includePrefix: "Style_",
    pathPrefixMatch: "style",
    postProcess: unwrapSingleRoot,
  },
  { key: "playlists", pathKey: "playlists", categoryType: "PLAYLISTS", path: "/playlists" },
];

export function panelRecords(panel: NavigationPanel, records: readonly Category[]): Category[] {
  return records.filter((record) => {
    if (record.status !== "PUBLISHED" || record.categoryType !== panel.categoryType) return false;
    const path = record.path ?? "";
    if (panel.includePrefix) return record.path !== undefined && path.startsWith(panel.includePrefix);
    if (panel.excludePrefixes)
      return !panel.excludePrefixes.some((prefix) => record.path !== undefined && path.startsWith(prefix));
    return true;
  });
}

/** The tree of one panel; a node shows selected only while the current path is the panel's. */
export function panelTree(
  panel: NavigationPanel,
  records: readonly Category[],
  selected: string | null,
  currentPath: string,
): TreeNode[] {
  const tree = buildCategoryTree(panelRecords(panel, records), {
    selected: currentPath.startsWith(panel.path) ? selected : null,
  });
  return panel.postProcess ? panel.postProcess(tree) : tree;
}

/**
 * The path that counts as current: an industry or style prefix points at its panel; an asset list
 * without a category (search results, random assets) belongs to no panel.
 */
export function currentPathFor(routePath: string, categoryPathPrefix: string): string {
  const prefix = categoryPathPrefix.toLowerCase();
  for (const panel of NAVIGATION_PANELS) {
    if (panel.pathPrefixMatch && prefix.startsWith(panel.pathPrefixMatch)) return panel.path;
  }
  if (routePath.startsWith("/assets") && prefix === "") return "";
  return routePath;
}

/** depth -> prefix for each segment of a category path prefix. */
export function expansionsFor(categoryPathPrefix: string): Record<number, string> {
  const expansions: Record<number, string> = {};
  const segments = categoryPathPrefix.split("_");
  segments.forEach((_, depth) => {
    expansions[depth] = segments.slice(0, depth + 1).join("_");
  });
  return expansions;
}
