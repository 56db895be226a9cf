import type { MouseEvent, ReactNode } from "react";
import { CategoryMenuItem, type CategoryLinks } from "./CategoryMenuItem";
import type { TreeNode } from "./tree";

export interface CategoryPanelProps extends Partial<CategoryLinks> {
  title: string;
  icon?: ReactNode;
  open: boolean;
  active: boolean;
  categories: TreeNode[];
  expansions?: Record<number, string>;
  hideRoot?: boolean;
  onOpen?: () => void;
  onExpand: (id: string, depth: number, event: MouseEvent) => void;
  onSelect: (id: string, event: MouseEvent) => void;
}

export function CategoryPanel({
  title,
  icon,
  open,
  active,
  categories,
  expansions,
  basePath = "/assets?categoryPathPrefix=",
  depthLimit,
  urls,
  hideRoot = false,
  onOpen,
  onExpand,
  onSelect,
}: CategoryPanelProps) {
  if (categories.length === 0) return null;
  return (
    <div className="flex flex-col">
      {!hideRoot && (
        <button
          type="button"
          onClick={onOpen}
          aria-expanded={open}
          className={`flex h-9 items-center gap-3 rounded px-2 text-label-md ${active ? "bg-gray-850 text-gray-0" : "text-gray-300 hover:bg-gray-850"}`}
        >
          {icon}
          {title}
        </button>
      )}
      {(open || hideRoot) && (
        <ul className={hideRoot ? "" : "pl-6"}>
          {categories.map((node) => (
            <CategoryMenuItem
              key={node.id}
              node={node}
              expansions={expansions}
              basePath={basePath}
              depthLimit={depthLimit}
              urls={urls}
              onExpand={onExpand}
              onSelect={onSelect}
            />
          ))}
        </ul>
      )}
    </div>
  );
}
