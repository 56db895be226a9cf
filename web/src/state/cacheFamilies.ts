// Refreshing whole key families of the request cache (keys from services/cacheKeys).
import { useCallback, useEffect, useRef } from "react";
import { useSWRConfig, type ScopedMutator } from "swr";
import { inFamily, isPageKey, type FamilyName } from "@/services/cacheKeys";

interface PagedList {
  family: FamilyName;
  userId: string;
  reload: () => unknown;
}

// The paged lists on screen. Their pages are held under an entry that a key filter never reaches,
// so each list is asked to reload itself.
const pagedLists = new Set<PagedList>();

/** Makes the paged list of `family` reloadable by `reloadFamily` while it is on screen. */
export function useReloadablePagedList(family: FamilyName, userId: string, reload: () => unknown) {
  const latest = useRef(reload);
  latest.current = reload;
  useEffect(() => {
    const entry: PagedList = { family, userId, reload: () => latest.current() };
    pagedLists.add(entry);
    return () => void pagedLists.delete(entry);
  }, [family, userId]);
}

/**
 * Asks for every cached answer of `family` (of `userId`, when given) again. Answers on screen stay
 * shown until their new answer comes; further pages that no list shows are dropped.
 */
export async function reloadFamily(mutate: ScopedMutator, family: FamilyName, userId?: string) {
  const mine = (key: unknown) => inFamily(key, family, userId);
  await mutate((key) => mine(key) && isPageKey(key), undefined, { revalidate: false });
  const lists = [...pagedLists].filter(
    (list) => list.family === family && (userId === undefined || list.userId === userId),
  );
  await Promise.all([mutate((key) => mine(key) && !isPageKey(key)), ...lists.map((list) => list.reload())]);
}

export function useReloadFamily() {
  const { mutate } = useSWRConfig();
  return useCallback((family: FamilyName, userId?: string) => reloadFamily(mutate, family, userId), [mutate]);
}
