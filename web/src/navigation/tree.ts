import type { Category } from "@/services";

export interface TreeNode {
  id: string;
  name: string;
  depth: number;
  selected: boolean;
  categories: TreeNode[];
}

function findNode(nodes: TreeNode[], id: string): TreeNode | undefined {
  for (const node of nodes) {
    if (node.id === id) return node;
    const inner = findNode(node.categories, id);
    if (inner) return inner;
  }
  return undefined;
}

/** One node per distinct path prefix; top-level nodes in order of first appearance. */
export function buildCategoryTree(
  records: ReadonlyArray<Pick<Category, "path">>,
  options: { selected?: string | null; limit?: number } = {},
): TreeNode[] {
  const limit = options.limit ?? 10;
  const roots: TreeNode[] = [];
  for (const record of records) {
    if (!record.path) continue;
    const segments = record.path.split("_").slice(0, limit);
    let prefix = "";
    segments.forEach((segment, depth) => {
      const parentId = prefix;
      prefix = depth === 0 ? segment : `${prefix}_${segment}`;
      if (findNode(roots, prefix)) return;
      const node: TreeNode = {
        id: prefix,
        name: segment,
        depth,
        selected: prefix === options.selected,
        categories: [],
      };
      if (depth === 0) roots.push(node);
      else findNode(roots, parentId)?.categories.push(node);
    });
  }
  return roots;
}

/** Replaces the tree by its first top-level node's children when that node has any. */
export function unwrapSingleRoot(tree: TreeNode[]): TreeNode[] {
  const first = tree[0];
  return first && first.categories.length > 0 ? first.categories : tree;
}

const HIDDEN_COLLECTION_ROOTS = ["new", "featured", "free"];

export function dropReservedCollectionRoots(tree: TreeNode[]): TreeNode[] {
  return tree.filter((node) => !HIDDEN_COLLECTION_ROOTS.includes(node.name.toLowerCase()));
}

/** Child rows as shown: named children, sorted by id with a locale-aware comparison. */
export function childRows(node: TreeNode): TreeNode[] {
  return node.categories.filter((child) => child.name !== "").sort((a, b) => a.id.localeCompare(b.id));
}
