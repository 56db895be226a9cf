// The fuzzy matcher over the index's tags: a query equal to a tag (ignoring case) scores 0, any
// other hit max(0.001, errors / query length + distance from the start / 100); hits above 0.2
// are dropped; equal scores keep the tags' order.
//
// fuse.js scores each candidate; a cheap character count first sets aside the tags that cannot
// score 0.2 or better (a hit with k errors shares all but k of the query's characters), so a
// keystroke costs one bitap run per plausible tag rather than one per tag.
import Fuse from "fuse.js";

export interface TagHit {
  tag: string;
  score: number;
}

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

export interface TagMatcher {
  tags: readonly string[];
  lowered: readonly string[];
  longest: number;
}

export function createTagMatcher(tags: readonly string[] = []): TagMatcher {
  return {
    tags: [...tags],
    lowered: tags.map((tag) => tag.toLowerCase()),
    longest: tags.reduce((max, tag) => Math.max(max, tag.length), 0),
  };
}

/** Errors a hit may have at most: its score is at least errors ÷ length. */
const allowedErrors = (length: number) => Math.floor(MATCHER_OPTIONS.threshold * length + 1e-9);

function sharesEnough(text: string, counts: Map<string, number>, needed: number): boolean {
  const left = new Map(counts);
  let shared = 0;
  for (const char of text) {
    const count = left.get(char);
    if (count) {
      left.set(char, count - 1);
      if (++shared >= needed) return true;
    }
  }
  return shared >= needed;
}

/** The best `limit` hits, best first; equal scores keep the tags' order. A blank word has none. */
export function searchTags(matcher: TagMatcher, word: string, limit: number): TagHit[] {
  if (!word.trim()) return [];
  const pattern = word.toLowerCase();
  const units = pattern.length;
  const needed = units - allowedErrors(units);
  // Even a perfect alignment of a longer word leaves more than 20 % of it unmatched.
  if (needed > matcher.longest) return [];
  const counts = new Map<string, number>();
  for (const char of pattern) counts.set(char, (counts.get(char) ?? 0) + 1);
  const plausible = matcher.tags.filter((_, i) => sharesEnough(matcher.lowered[i], counts, needed));
  if (plausible.length === 0) return [];
  return new Fuse(plausible, MATCHER_OPTIONS)
    .search(word, { limit })
    .map((result) => ({ tag: result.item, score: result.score ?? 0 }));
}
