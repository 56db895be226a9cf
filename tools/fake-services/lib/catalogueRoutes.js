// Catalogue reads: categories, assets (filtered, sorted, paged), collections, snapshots.

const lower = (text) => String(text ?? "").toLowerCase();

export function filterAssets(assets, query) {
  const get = (key) => query.get(key) ?? "";
  let list = assets.filter((asset) => asset.status === "PUBLISHED");
  const assetType = get("assetType");
  if (assetType) list = list.filter((asset) => asset.assetType === assetType);
  const prefix = lower(get("categoryPathPrefix"));
  if (prefix) list = list.filter((asset) => lower(asset.categoryPath).startsWith(prefix));
  const collection = get("assetCollection");
  if (collection) list = list.filter((asset) => asset.assetCollections.some((entry) => entry.id === collection));
  const renderer = get("renderer");
  if (renderer) list = list.filter((asset) => renderer.split(",").some((r) => asset.renderers.includes(r)));
  const resolution = get("resolution");
  if (resolution) list = list.filter((asset) => resolution.split(",").some((r) => asset.resolutions.includes(r)));
  const words = get("searchTerm").split(",").map(lower).filter(Boolean);
  if (words.length) {
    list = list.filter((asset) =>
      words.every((word) => lower(asset.name).includes(word) || asset.tags.some((tag) => lower(tag).includes(word))),
    );
  }
  if (query.get("freeOnly") === "true") list = list.filter((asset) => asset.isFree);
  return sortAndPage(list, query);
}

export function sortAndPage(list, query) {
  const sortKeys = (query.get("sort") || "name").split(",");
  const directions = (query.get("direction") || "ASC").split(",");
  const sorted = [...list].sort((a, b) => {
    for (let i = 0; i < sortKeys.length; i++) {
      const key = sortKeys[i];
      const desc = (directions[i] ?? directions[directions.length - 1]) === "DESC";
      const order = String(a[key] ?? "").localeCompare(String(b[key] ?? ""));
      if (order !== 0) return desc ? -order : order;
    }
    return 0;
  });
  const size = Number.parseInt(query.get("size") ?? "", 10);
  if (!Number.isFinite(size) || size <= 0) return sorted;
  const page = Math.max(0, Number.parseInt(query.get("page") ?? "0", 10) || 0);
  return sorted.slice(page * size, page * size + size);
}

export function catalogueRoutes(data, baseUrl) {
  return [
    ["GET", /^\/asset-management-api\/v1\/categories$/, () => ({ body: data.categories })],
    ["GET", /^\/asset-management-api\/v1\/assets$/, ({ query }) => ({ body: filterAssets(data.assets, query) })],
    [
      "GET",
      /^\/asset-management-api\/v1\/collections$/,
      ({ query }) => {
        const prefix = lower(query.get("categoryPathPrefix"));
        const list = data.collections.filter(
          (c) => !prefix || c.categories.some((name) => lower(name).startsWith(prefix)),
        );
        return {
          body: sortAndPage(
            list,
            new URLSearchParams({
              size: query.get("size") ?? "",
              page: query.get("page") ?? "",
            }),
          ),
        };
      },
    ],
    [
      "GET",
      /^\/asset-management-api\/v1\/collections\/([^/]+)$/,
      ({ params }) => {
        const found = data.collections.find((c) => c.id === params[0]);
        return found ? { body: found } : { status: 404, body: { error: "Not Found", status: 404 } };
      },
    ],
    [
      "GET",
      /^\/asset-management-api\/v1\/snapshots$/,
      ({ auth }) =>
        auth.scheme === "Bearer"
          ? {
              body: {
                id: "snapshot-1",
                assets: `${baseUrl()}/files/snapshot.json`,
              },
            }
          : { status: 401, body: { error: "Unauthorized", status: 401 } },
    ],
  ];
}
