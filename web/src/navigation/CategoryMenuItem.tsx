import type { MouseEvent } from "react";
import { Link } from "react-router";
import { childRows, type TreeNode } from "./tree";

export interface CategoryLinks {
  basePath: string;
  depthLimit?: number;
  urls?: Record<number, { path: string }>;
}

/** The link of a node: its panel's path for that depth, ending in the query key the id is the value of. */
export function categoryLink(node: TreeNode, { basePath, urls }: CategoryLinks): string {
  return `${urls?.[node.depth]?.path ?? basePath}${encodeURIComponent(node.id)}`;
}

export interface CategoryMenuItemProps extends CategoryLinks {
  node: TreeNode;
  expansions?: Record<number, string>;
  onExpand: (id: string, depth: number, event: MouseEvent) => void;
  onSelect: (id: string, event: MouseEvent) => void;
}

export function CategoryMenuItem({ node, expansions, onExpand, onSelect, ...links }: CategoryMenuItemProps) {
  const children = childRows(node);
  const expanded = children.length > 0 && expansions?.[node.depth] === node.id;
  const showChildren = expanded && !(links.depthLimit !== undefined && node.depth >= links.depthLimit - 1);

  const onClick = (event: MouseEvent) => {
    onSelect(node.id, event);
    if (expanded) onExpand("", node.depth, event);
    else onExpand(children.length > 0 ? node.id : "", node.depth, event);
  };

  return (
    <li>
      <Link
        to={categoryLink(node, links)}
        onClick={onClick}
        aria-current={node.selected ? "page" : undefined}
        className={`block truncate rounded px-2 py-1 text-label-md ${node.selected ? "bg-gray-800 text-gray-0" : "text-gray-300 hover:bg-gray-850 hover:text-gray-0"}`}
      >
        {node.name}
      </Link>
      {showChildren && (
        <ul className="ml-[9px] border-l border-gray-800 pl-[5px]">
          {children.map((child) => (
            <CategoryMenuItem
              key={child.id}
              node={child}
              expansions={expansions}
              onExpand={onExpand}
              onSelect={onSelect}
              {...links}
            />
          ))}
        </ul>
      )}
    </li>
  );
}
