// Playlists per user, in memory. A playlist belongs to the user who created it: another user's
// path to it is refused (403), an id that names none is 404.
import { randomUUID } from "node:crypto";

const PREFIX = "/customers/v3/customers/([^/]+)/playlists";
// Fields that are views of a record, never stored with it.
const VIEW_FIELDS = ["id", "assets", "children"];

function storedFields(json) {
  const record = {};
  for (const [key, value] of Object.entries(json ?? {})) if (!VIEW_FIELDS.includes(key)) record[key] = value;
  return record;
}

const badRequest = (error) => ({ status: 400, body: { error, status: 400 } });

export function playlistRoutes(data) {
  data.playlists ??= new Map();
  const assetById = (id) => data.assets.find((asset) => asset.id === id);

  /** The playlist entry, or the refusal to answer with. */
  const owned = (userId, playlistId) => {
    const entry = data.playlists.get(playlistId);
    if (!entry) return { refusal: { status: 404, body: { error: "Playlist not found", status: 404 } } };
    if (entry.owner !== userId) return { refusal: { status: 403, body: { error: "Forbidden", status: 403 } } };
    return { entry };
  };
  const withPlaylist = (handler) => (request) => {
    const { entry, refusal } = owned(request.params[0], request.params[1]);
    return refusal ?? handler(entry, request);
  };

  const resolvedItems = (entry, query) => {
    const size = Number.parseInt(query.get("size") ?? "", 10);
    const page = Math.max(0, Number.parseInt(query.get("page") ?? "0", 10) || 0);
    const ids =
      Number.isFinite(size) && size > 0 ? entry.assetIds.slice(page * size, page * size + size) : entry.assetIds;
    return query.get("resolved") === "true"
      ? ids.map((assetId) => ({ assetId, asset: assetById(assetId) ?? null }))
      : ids.map((assetId) => ({ assetId }));
  };

  return [
    [
      "GET",
      new RegExp(`^${PREFIX}$`),
      ({ params }) => ({
        body: [...data.playlists.values()].filter((entry) => entry.owner === params[0]).map((entry) => entry.record),
      }),
    ],
    [
      "POST",
      new RegExp(`^${PREFIX}$`),
      ({ params, json }) => {
        if (typeof json?.name !== "string" || json.name.trim() === "") return badRequest("A playlist needs a name");
        const record = { ...storedFields(json), id: randomUUID(), version: 0 };
        data.playlists.set(record.id, { owner: params[0], record, assetIds: [] });
        return { status: 201, body: record };
      },
    ],
    [
      "GET",
      new RegExp(`^${PREFIX}/([^/]+)$`),
      withPlaylist((entry, { query }) => ({ body: { ...entry.record, assets: resolvedItems(entry, query) } })),
    ],
    [
      "PUT",
      new RegExp(`^${PREFIX}/([^/]+)$`),
      withPlaylist((entry, { json }) => {
        if (typeof json?.name !== "string" || json.name.trim() === "") return badRequest("A playlist needs a name");
        entry.record = { ...storedFields(json), id: entry.record.id, version: (entry.record.version ?? 0) + 1 };
        return { body: entry.record };
      }),
    ],
    [
      "DELETE",
      new RegExp(`^${PREFIX}/([^/]+)$`),
      withPlaylist((entry) => {
        data.playlists.delete(entry.record.id);
        return { status: 204 };
      }),
    ],
    [
      "POST",
      new RegExp(`^${PREFIX}/([^/]+)/assets$`),
      withPlaylist((entry, { json }) => {
        const ids = json?.assets;
        if (!Array.isArray(ids) || ids.some((id) => typeof id !== "string")) return badRequest("assets must be ids");
        const unknown = ids.find((id) => !assetById(id));
        if (unknown !== undefined) return { status: 404, body: { error: "Asset not found", status: 404 } };
        for (const id of ids) if (!entry.assetIds.includes(id)) entry.assetIds.push(id);
        return { status: 201, body: {} };
      }),
    ],
    [
      "DELETE",
      new RegExp(`^${PREFIX}/([^/]+)/assets/([^/]+)$`),
      withPlaylist((entry, { params }) => {
        entry.assetIds = entry.assetIds.filter((id) => id !== params[2]);
        return { status: 204 };
      }),
    ],
  ];
}
