import type { PanelKey } from "@/navigation/panels";

export type FlyoutKey = "" | "categories" | "collections" | "industry" | "style" | "playlists";

export const FLYOUT_PANELS: Record<Exclude<FlyoutKey, "">, PanelKey> = {
  categories: "categories",
  collections: "collectionCategories",
  industry: "industryCategories",
  style: "styleCategories",
  playlists: "playlists",
};
