// The fuzzy matcher over the index's tags: a query equal to a tag scores 0, any other hit
// max(0.001, errors / query length + distance from the start / 100); hits above 0.2 are dropped.
import Fuse from "fuse.js";

export interface TagHit {
  tag: string;
  score: number;
}

export type TagMatcher = Fuse<string>;

export const MATCHER_OPTIONS = {
  threshold: 0.2,
  includeScore: true,
  isCaseSensitive: false,
  location: 0,
  distance: 100,
  // The score must not depend on the tag's length.
  ignoreFieldNorm: true,
  shouldSort: true,
} as const;

export const createTagMatcher = (tags: readonly string[] = []): TagMatcher => new Fuse([...tags], MATCHER_OPTIONS);

/** The best `limit` hits, best first; equal scores keep the tags' order. A blank word has none. */
export function searchTags(matcher: TagMatcher, word: string, limit: number): TagHit[] {
  if (!word.trim()) return [];
  return matcher.search(word, { limit }).map((result) => ({ tag: result.item, score: result.score ?? 0 }));
}
