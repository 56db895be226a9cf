// The tag index: the fuzzy matcher over the normalised tags, plus the lookups that check a
// suggestion against the assets (lower-cased raw tags → asset positions, types per tag).
import { normalizeTag } from "./normalizeTag";
import { tagsOf, typeOf, type SnapshotAsset } from "./snapshotAsset";
import { createTagMatcher, type TagMatcher } from "./tagMatcher";

export const INDEX_SLICE = 100;

export interface TagIndex {
  matcher: TagMatcher;
  /** Positions of the assets carrying each lower-cased tag, ascending. */
  assetsByTag: Map<string, number[]>;
  /** Lower-cased asset type per position. */
  assetTypes: string[];
  /** Lower-cased tags per lower-cased asset type. */
  tagsByType: Map<string, Set<string>>;
}

// A zero-delay task: nested zero-delay timers are held back 4 ms each by browsers, which over the
// 200 slices of a 20,000-asset snapshot would add most of a second of waiting.
export function nextTurn(): Promise<void> {
  return new Promise((resolve) => {
    const channel = new MessageChannel();
    channel.port1.onmessage = () => {
      channel.port1.close();
      resolve();
    };
    channel.port2.postMessage(null);
  });
}

function addAsset(index: TagIndex, tags: Set<string>, asset: SnapshotAsset, position: number) {
  const type = typeOf(asset);
  index.assetTypes[position] = type;
  let typeTags = index.tagsByType.get(type);
  if (!typeTags) index.tagsByType.set(type, (typeTags = new Set()));
  for (const raw of tagsOf(asset)) {
    const normal = normalizeTag(raw);
    if (normal) tags.add(normal);
    const lower = raw.toLowerCase();
    typeTags.add(lower);
    const holders = index.assetsByTag.get(lower);
    if (!holders) index.assetsByTag.set(lower, [position]);
    else if (holders[holders.length - 1] !== position) holders.push(position);
  }
}

/** Builds the index in slices of 100 assets, giving the event loop a turn after each slice. */
export async function buildTagIndex(
  assets: readonly SnapshotAsset[],
  yieldTurn: () => Promise<void> = nextTurn,
): Promise<TagIndex> {
  const index: TagIndex = {
    matcher: createTagMatcher(),
    assetsByTag: new Map(),
    assetTypes: [],
    tagsByType: new Map(),
  };
  const tags = new Set<string>();
  for (let start = 0; start < assets.length; start += INDEX_SLICE) {
    const end = Math.min(start + INDEX_SLICE, assets.length);
    for (let position = start; position < end; position++) {
      const asset = assets[position];
      if (asset && typeof asset === "object") addAsset(index, tags, asset, position);
    }
    await yieldTurn();
  }
  index.matcher = createTagMatcher([...tags]);
  return index;
}

function holds(sorted: readonly number[], value: number): boolean {
  let low = 0;
  let high = sorted.length - 1;
  while (low <= high) {
    const middle = (low + high) >> 1;
    if (sorted[middle] === value) return true;
    if (sorted[middle] < value) low = middle + 1;
    else high = middle - 1;
  }
  return false;
}

/** True when one asset (of `assetType`, ignoring case, when given) carries every tag. */
export function someAssetHasAll(index: TagIndex, tags: readonly string[], assetType: string): boolean {
  const lists = tags.map((tag) => index.assetsByTag.get(tag.toLowerCase()) ?? []);
  if (lists.some((list) => list.length === 0)) return false;
  lists.sort((a, b) => a.length - b.length);
  const type = assetType.toLowerCase();
  return lists[0].some(
    (position) =>
      (!type || index.assetTypes[position] === type) && lists.every((list, i) => i === 0 || holds(list, position)),
  );
}
