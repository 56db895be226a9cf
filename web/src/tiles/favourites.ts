// The signed-in user's favourites map, one cache entry shared by every tile and favourite button.
import { useCallback } from "react";
import useSWR, { useSWRConfig, type ScopedMutator } from "swr";
import { useAuth } from "@/auth/AuthProvider";
import { trackMarkAsFavorite } from "@/analytics/events";
import {
  addFavouriteAsset,
  favouritesApiPath,
  getFavouritesMap,
  removeFavouriteAsset,
  userDownloadsApiPath,
  type Asset,
} from "@/services";

export type FavouritesMap = Record<string, 0 | 1>;

const EMPTY_MAP: FavouritesMap = {};

/** Makes every cached list whose key (or the key list's first element) begins with `prefix` reload. */
export function reloadCachedLists(mutate: ScopedMutator, prefix: string) {
  void mutate(
    (key) => (typeof key === "string" ? key : Array.isArray(key) ? String(key[0]) : "").startsWith(prefix),
    undefined,
    { revalidate: true },
  );
}

export function useReloadDownloadLists() {
  const { mutate } = useSWRConfig();
  return useCallback(() => reloadCachedLists(mutate, userDownloadsApiPath), [mutate]);
}

export function useFavourites() {
  const { userId, accessToken } = useAuth();
  const { mutate: mutateAll } = useSWRConfig();
  const key = userId && accessToken ? ["favouritesMapData", userId, accessToken] : null;
  const { data, mutate } = useSWR<FavouritesMap>(key, () => getFavouritesMap(userId, accessToken), {
    revalidateIfStale: false,
    revalidateOnFocus: false,
    revalidateOnReconnect: false,
    shouldRetryOnError: false,
  });
  const map = data ?? EMPTY_MAP;

  const toggle = useCallback(
    async (asset: Asset) => {
      const previous = map;
      const adding = !previous[asset.id];
      const next: FavouritesMap = { ...previous, [asset.id]: adding ? 1 : 0 };
      await mutate(next, { revalidate: false });
      try {
        if (adding) {
          await addFavouriteAsset(asset.id, userId, accessToken);
          trackMarkAsFavorite({ name: asset.name, productCode: asset.productCode, assetCode: asset.assetCode });
        } else await removeFavouriteAsset(asset.id, userId, accessToken);
        reloadCachedLists(mutateAll, favouritesApiPath);
      } catch (error) {
        console.error("Error changing favourite", error);
        await mutate(previous, { revalidate: false });
      }
    },
    [map, mutate, mutateAll, userId, accessToken],
  );
  return { map, toggle };
}
