// Suggestions for the search text from the tag index: one-word and multi-word rules, title case.
import { searchTags, type TagHit } from "./tagMatcher";
import { someAssetHasAll, type TagIndex } from "./tagIndex";

import { MAX_SUGGESTIONS, type Suggestion } from "./suggestionList";

export { MAX_SUGGESTIONS, type Suggestion };
/** Combinations grow as 3^words; beyond this many words no tag set can be suggested in time. */
export const MAX_WORDS = 8;

function commonPrefixLength(a: string, b: string): number {
  let length = 0;
  while (length < a.length && length < b.length && a[length] === b[length]) length++;
  return length;
}

function wordHits(index: TagIndex, word: string, limit: number): TagHit[] {
  const hits = searchTags(index.matcher, word, limit);
  // Array.prototype.sort is stable: hits still equal keep the matcher's order.
  return hits.sort((a, b) => a.score - b.score || commonPrefixLength(b.tag, word) - commonPrefixLength(a.tag, word));
}

export const titleCase = (text: string) =>
  text
    .split(" ")
    .map((part) => part.charAt(0).toUpperCase() + part.slice(1))
    .join(" ");

function* combinations(hitLists: TagHit[][]): Generator<{ text: string; score: number }> {
  const picks = new Array<number>(hitLists.length).fill(0);
  if (hitLists.some((list) => list.length === 0)) return;
  for (;;) {
    const chosen = picks.map((pick, word) => hitLists[word][pick]);
    yield { text: chosen.map((hit) => hit.tag).join(" "), score: chosen.reduce((sum, hit) => sum + hit.score, 0) };
    // The last word varies fastest.
    let word = hitLists.length - 1;
    while (word >= 0 && ++picks[word] === hitLists[word].length) picks[word--] = 0;
    if (word < 0) return;
  }
}

function candidates(text: string, index: TagIndex, assetType: string): Iterable<string> {
  const words = text.split(" ");
  if (words.length > MAX_WORDS) return [];
  const hitsPerWord = words.length > 2 ? 3 : 25;
  const hitLists = words.map((word) => wordHits(index, word, hitsPerWord));
  if (words.length === 1) {
    const type = assetType.toLowerCase();
    if (type) {
      const typeTags = index.tagsByType.get(type);
      return hitLists[0]
        .slice(0, 20)
        .map((hit) => hit.tag)
        .filter((tag) => typeTags?.has(tag.toLowerCase()) ?? false);
    }
    return hitLists[0].slice(0, 10).map((hit) => hit.tag);
  }
  const ranked = [...combinations(hitLists)].sort((a, b) => a.score - b.score);
  return (function* () {
    for (const combination of ranked) {
      if (someAssetHasAll(index, combination.text.toLowerCase().split(" "), assetType)) yield combination.text;
    }
  })();
}

/** Up to six suggestions for `text`; `assetType` is the route's type filter ("" for none). */
export function computeSuggestions(text: string, index: TagIndex, assetType: string): Suggestion[] {
  if (!text) return [];
  const seen = new Set<string>();
  const result: Suggestion[] = [];
  for (const candidate of candidates(text, index, assetType)) {
    if (seen.has(candidate)) continue;
    seen.add(candidate);
    result.push({ text: titleCase(candidate) });
    if (result.length === MAX_SUGGESTIONS) break;
  }
  return result;
}
