// The signed-in user's favourites map, one cache entry shared by every tile and favourite button.
import { useCallback } from "react";
import useSWR from "swr";
import { useAuth } from "@/auth/AuthProvider";
import { trackMarkAsFavorite } from "@/analytics/events";
import { useReloadFamily } from "@/state/cacheFamilies";
import { addFavouriteAsset, getFavouritesMap, removeFavouriteAsset, type Asset } from "@/services";
import { UserFamily, userKey } from "@/services/cacheKeys";

export type FavouritesMap = Record<string, 0 | 1>;

const EMPTY_MAP: FavouritesMap = {};

/** Makes the signed-in user's download-history lists ask again (after a download). */
export function useReloadDownloadLists() {
  const { userId } = useAuth();
  const reloadFamily = useReloadFamily();
  return useCallback(() => void reloadFamily(UserFamily.userDownloads, userId), [reloadFamily, userId]);
}

export function useFavourites() {
  const { userId, accessToken } = useAuth();
  const reloadFamily = useReloadFamily();
  const key = userId && accessToken ? userKey(UserFamily.favouritesMap, userId, accessToken) : null;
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
        void reloadFamily(UserFamily.favourites, userId);
      } catch (error) {
        console.error("Error changing favourite", error);
        await mutate(previous, { revalidate: false });
      }
    },
    [map, mutate, reloadFamily, userId, accessToken],
  );
  return { map, toggle };
}
