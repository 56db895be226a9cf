// Runs in the browser: builds the tag index over a snapshot and times suggestions per keystroke,
// beside a plain loop over the tags with `includes`.
import { buildTagIndex, nextTurn } from "@/search/tagIndex";
import { computeSuggestions } from "@/search/suggestions";
import type { SnapshotAsset } from "@/search/snapshotAsset";

const median = (values: number[]) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)] ?? 0;
};

/** Every prefix of the text, as typed one character at a time. */
const keystrokes = (text: string) => Array.from({ length: text.length }, (_, i) => text.slice(0, i + 1));

async function run(assets: SnapshotAsset[], queries: Record<string, string[]>) {
  let longestSlice = 0;
  let sliceStart = performance.now();
  const started = performance.now();
  const index = await buildTagIndex(assets, async () => {
    longestSlice = Math.max(longestSlice, performance.now() - sliceStart);
    await nextTurn();
    sliceStart = performance.now();
  });
  longestSlice = Math.max(longestSlice, performance.now() - sliceStart);
  const buildMs = performance.now() - started;

  const tags = [...index.matcher.tags];
  const kinds: Record<string, { median: number; max: number; baseline: number; keystrokes: number }> = {};
  for (const [kind, texts] of Object.entries(queries)) {
    const times: number[] = [];
    const baseline: number[] = [];
    for (const text of texts) {
      for (const typed of keystrokes(text)) {
        let t = performance.now();
        computeSuggestions(typed, index, "");
        times.push(performance.now() - t);
        t = performance.now();
        const words = typed.split(" ");
        const found: string[] = [];
        for (const tag of tags) if (words.some((word) => word && tag.includes(word))) found.push(tag);
        baseline.push(performance.now() - t);
      }
    }
    kinds[kind] = {
      median: median(times),
      max: Math.max(...times),
      baseline: median(baseline),
      keystrokes: times.length,
    };
  }
  return {
    assets: assets.length,
    tags: tags.length,
    buildMs,
    longestSlice,
    kinds,
  };
}

(window as unknown as { runBench: typeof run }).runBench = run;
