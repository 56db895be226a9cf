// What the playlist page shows of the record it loaded: the assets in their order.
import { pickImage, rewriteImagePaths, type Asset, type ImageRecord, type Playlist } from "@/services";
import { UserFamily, userKey } from "@/services/cacheKeys";

export const PLAYLIST_PAGE_SIZE = "48";
export const PLAYLIST_REPEAT_MS = 2000;

export interface PlaylistPageQuery {
  id: string;
  assetType: string;
  sort: string;
  size: string;
}

export function playlistPageQuery(params: URLSearchParams): PlaylistPageQuery {
  return {
    id: params.get("id") ?? "",
    assetType: params.get("assetType") ?? "",
    sort: params.get("sort") ?? "",
    size: params.get("size") || PLAYLIST_PAGE_SIZE,
  };
}

export function playlistPageRequest(query: PlaylistPageQuery) {
  return { sort: query.sort, size: query.size, resolved: true, page: 0 };
}

export const playlistPageKey = (userId: string, query: PlaylistPageQuery) =>
  userKey(UserFamily.playlist, userId, query.id, playlistPageRequest(query));

const publishedTime = (asset: Asset) => {
  const time = Date.parse(String(asset.publishedAt ?? ""));
  return Number.isNaN(time) ? -Infinity : time;
};
const byName = (a: Asset, b: Asset) => String(a.name ?? "").localeCompare(String(b.name ?? ""));

/** The assets of a loaded page: items without an asset dropped, the type filter applied, sorted. */
export function playlistAssets(record: Playlist | undefined, query: Pick<PlaylistPageQuery, "assetType" | "sort">) {
  const items = Array.isArray(record?.assets) ? record.assets : [];
  const assets = items
    .map((item) => item?.asset)
    .filter((asset): asset is Asset => Boolean(asset))
    .filter((asset) => !query.assetType || asset.assetType === query.assetType)
    .map((asset) => ({
      ...asset,
      previewImage: pickImage(asset.images, "PREVIEW") as ImageRecord | null,
      thumbnailImage: pickImage(asset.images, "THUMBNAIL") as ImageRecord | null,
      images: rewriteImagePaths(asset.images),
    }));
  if (query.sort === "publishedAt,name") {
    return assets.sort((a, b) => {
      const [ta, tb] = [publishedTime(a), publishedTime(b)];
      return ta === tb ? byName(a, b) : tb > ta ? 1 : -1;
    });
  }
  return assets.sort(byName);
}
