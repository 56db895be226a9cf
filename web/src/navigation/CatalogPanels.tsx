// The four category panels of the sidebar and the flyout, bound to the navigation state.
import type { MouseEvent, ReactNode } from "react";
import { FactoryIcon, FolderIcon, LayersIcon, PaletteIcon } from "@/ui/icons";
import { CategoryPanel } from "./CategoryPanel";
import { useNavigationContext, type NavigationValue } from "./NavigationProvider";
import type { PanelKey } from "./panels";

interface PanelSpec {
  key: Exclude<PanelKey, "playlists">;
  title: string;
  icon: ReactNode;
  path: (nav: NavigationValue) => string;
  isCurrent: (nav: NavigationValue) => boolean;
  basePath: string;
  urls?: Record<number, { path: string }>;
  depthLimit?: number;
}

export const CATALOG_PANELS: readonly PanelSpec[] = [
  {
    key: "categories",
    title: "Asset Type",
    icon: <LayersIcon />,
    path: (n) => n.assetsPath,
    isCurrent: (n) => n.isAssetsPath,
    basePath: "/assets?categoryPathPrefix=",
  },
  {
    key: "collectionCategories",
    title: "Collections",
    icon: <FolderIcon />,
    path: (n) => n.collectionsPath,
    isCurrent: (n) => n.isCollectionsPath,
    basePath: "/collections?categoryPathPrefix=",
    urls: { 0: { path: "/collections?categoryPathPrefix=" }, 1: { path: "/collections/category?categoryPathPrefix=" } },
    depthLimit: 1,
  },
  {
    key: "industryCategories",
    title: "Industry",
    icon: <FactoryIcon />,
    path: (n) => n.industryPath,
    isCurrent: (n) => n.isIndustryPath,
    basePath: "/assets?categoryPathPrefix=",
  },
  {
    key: "styleCategories",
    title: "Style",
    icon: <PaletteIcon />,
    path: (n) => n.stylePath,
    isCurrent: (n) => n.isStylePath,
    basePath: "/assets?categoryPathPrefix=",
  },
];

export function CatalogPanels({
  only,
  hideRoot = false,
  onNavigate,
}: {
  only?: PanelKey;
  hideRoot?: boolean;
  onNavigate?: () => void;
}) {
  const nav = useNavigationContext();
  return (
    <>
      {CATALOG_PANELS.filter((spec) => !only || spec.key === only).map((spec) => {
        const current = spec.isCurrent(nav);
        // A click inside a panel makes it the active one at once, before the route changes.
        const onSelect = (id: string, event: MouseEvent) => {
          event.stopPropagation();
          nav.setCurrentPath(spec.path(nav));
          nav.setSelected(id);
          onNavigate?.();
        };
        const onExpand = (id: string, depth: number, event: MouseEvent) => {
          event.stopPropagation();
          nav.setCurrentPath(spec.path(nav));
          nav.expansionHandler(id, depth);
        };
        return (
          <CategoryPanel
            key={spec.key}
            title={spec.title}
            icon={spec.icon}
            open={nav[`${spec.key}Open`]}
            active={current}
            categories={nav[spec.key]}
            expansions={current ? nav.expansions : undefined}
            basePath={spec.basePath}
            urls={spec.urls}
            depthLimit={spec.depthLimit}
            hideRoot={hideRoot}
            onOpen={() => nav.toggleCategory(spec.key)}
            onSelect={onSelect}
            onExpand={onExpand}
          />
        );
      })}
    </>
  );
}
