import type { Playlist } from "@/services";

/** A playlist record as the sidebar holds it: the records whose `parent` is its `id` below it. */
export type PlaylistNode = Playlist & { children: PlaylistNode[] };

/**
 * Nests records under their `parent`. A record whose parent is missing, or whose parent link would
 * close a loop (itself, A→B→A), stays at the top level, so every record appears exactly once.
 */
export function buildPlaylistTree(records: readonly Playlist[]): PlaylistNode[] {
  const nodes = records.map((record) => ({ ...record, children: [] as PlaylistNode[] }));
  const byId = new Map<string, PlaylistNode>();
  for (const node of nodes) if (node.id !== undefined && !byId.has(node.id)) byId.set(node.id, node);

  const acceptedParent = new Map<PlaylistNode, PlaylistNode>();
  const wouldLoop = (node: PlaylistNode, parent: PlaylistNode) => {
    for (let step: PlaylistNode | undefined = parent; step; step = acceptedParent.get(step)) {
      if (step === node) return true;
    }
    return false;
  };

  const top: PlaylistNode[] = [];
  for (const node of nodes) {
    const parent = node.parent ? byId.get(node.parent) : undefined;
    if (parent && !wouldLoop(node, parent)) {
      acceptedParent.set(node, parent);
      parent.children.push(node);
    } else {
      top.push(node);
    }
  }
  return top;
}

/** Every record of the tree, depth-first with each parent before its children, without `children`. */
export function flattenPlaylists(tree: readonly PlaylistNode[]): Playlist[] {
  const flat: Playlist[] = [];
  const visit = (nodes: readonly PlaylistNode[]) => {
    for (const { children, ...record } of nodes) {
      flat.push(record);
      visit(children);
    }
  };
  visit(tree);
  return flat;
}

/** The record as the service keeps it: the tree's `children` and a page's resolved `assets` are views. */
export function storedRecord(record: Playlist): Playlist {
  const { children: _children, assets: _assets, ...stored } = record as PlaylistNode;
  return stored;
}
