// The shared request cache: what it keeps, and for how long once no screen shows it.
import { useLayoutEffect } from "react";
import type { Cache, Key, State } from "swr";
import { serialize, SWRGlobalState } from "swr/_internal";

/** Identical keys are answered from the cache for this long. */
export const DEDUPING_INTERVAL_MS = 300000;

// Keys that a mounted screen shows without a hook of their own (the further pages of a paged
// list), by how many screens hold them.
const heldKeys = new Map<string, number>();

/** Keeps the cache entries of `keys` while the calling screen is mounted. */
export function useHeldCacheKeys(keys: readonly Key[]) {
  const serialized = keys.map((key) => serialize(key)[0]).join("\n");
  // A layout effect: the keys are let go in the same commit that unmounts the screen, before the
  // hooks of the next screen write their first answers (which is when unused entries are dropped).
  useLayoutEffect(() => {
    const held = serialized ? serialized.split("\n") : [];
    for (const key of held) heldKeys.set(key, (heldKeys.get(key) ?? 0) + 1);
    return () => {
      for (const key of held) {
        const count = (heldKeys.get(key) ?? 1) - 1;
        if (count > 0) heldKeys.set(key, count);
        else heldKeys.delete(key);
      }
    };
  }, [serialized]);
}

/**
 * The shared request cache. An answer stays while a screen uses its key, and for the deduping
 * interval after it was last written; past that, an answer that no screen uses is dropped when a
 * new key comes in, so a long session keeps what its screens show, not every key it ever asked for.
 */
export class RequestCache implements Cache {
  private readonly entries = new Map<string, State>();
  private readonly writtenAt = new Map<string, number>();

  keys() {
    return this.entries.keys();
  }

  get(key: string) {
    return this.entries.get(key);
  }

  set(key: string, value: State) {
    const isNew = !this.entries.has(key);
    this.entries.set(key, value);
    this.writtenAt.set(key, Date.now());
    if (isNew) this.dropUnused();
  }

  delete(key: string) {
    this.entries.delete(key);
    this.writtenAt.delete(key);
  }

  private dropUnused() {
    const state = SWRGlobalState.get(this);
    if (!state) return;
    const [revalidators] = state;
    const oldest = Date.now() - DEDUPING_INTERVAL_MS;
    for (const [key, written] of this.writtenAt) {
      if (written > oldest || heldKeys.has(key)) continue;
      if ((revalidators[key]?.length ?? 0) > 0) continue;
      this.delete(key);
    }
  }
}
