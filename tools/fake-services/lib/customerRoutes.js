// Customer data behind a Bearer token: customer record, download links and history, favourites.
import { sortAndPage } from "./catalogueRoutes.js";

/** `userOf` (token) names the user a sign-in issued the token to (undefined for other tokens). */
export function customerRoutes(data, baseUrl, userOf = () => undefined) {
  const customer = (id) => {
    if (!data.customers.has(id)) {
      data.customers.set(id, {
        id,
        email: `${id}@example.test`,
        name: "Demo Customer",
        history: [],
        favourites: [],
      });
    }
    return data.customers.get(id);
  };
  const assetById = (id) => data.assets.find((asset) => asset.id === id);
  // The pages ask for their lists without a direction: "publishedAt,name" is then the order they
  // show, newest first (by the asset's publication, or by the download for the history entries;
  // equal dates by name), so a later page continues the list below what the user has seen.
  const entriesPage = (entries, query, dateOf = (entry) => entry.item.publishedAt) => {
    let list = entries;
    const assetType = query.get("assetType");
    if (assetType) list = list.filter((entry) => entry.item.assetType === assetType);
    const words = (query.get("searchTerm") ?? "")
      .split(",")
      .map((w) => w.toLowerCase())
      .filter(Boolean);
    if (words.length)
      list = list.filter((entry) =>
        words.every(
          (w) =>
            entry.item.name.toLowerCase().includes(w) || entry.item.tags.some((tag) => tag.toLowerCase().includes(w)),
        ),
      );
    const flat = list.map((entry) => ({
      ...entry,
      name: entry.item.name,
      publishedAt: dateOf(entry),
    }));
    const order = new URLSearchParams(query);
    if (!order.has("direction") && order.get("sort") === "publishedAt,name") order.set("direction", "DESC,ASC");
    return sortAndPage(flat, order).map(({ name: _n, publishedAt: _p, ...entry }) => entry);
  };

  return [
    [
      "GET",
      /^\/customers\/v3\/customers\/([^/]+)$/,
      ({ params }) => {
        const { history: _h, favourites: _f, ...record } = customer(params[0]);
        return { body: record };
      },
    ],
    [
      "GET",
      /^\/customers\/v3\/customers\/([^/]+)\/download-links$/,
      ({ params, query }) => ({
        body: entriesPage(customer(params[0]).history, query, (entry) => entry.createdAt),
      }),
    ],
    [
      "POST",
      /^\/customers\/v3\/customers\/([^/]+)\/download-links$/,
      ({ params, query, auth }) => {
        const asset = data.assets.find(
          (a) => a.assetCode === query.get("assetCode") && a.productCode === query.get("productCode"),
        );
        if (!asset)
          return {
            status: 404,
            body: {
              error: "Asset not found",
              status: 404,
              correlationId: "fake-404",
            },
          };
        // A link asked for under the organisation is kept in the history of the member who asked
        // too, so that every member's own history lists what they downloaded.
        const asker = userOf(auth.value);
        const owners = new Set([params[0], ...(asker ? [asker] : [])]);
        for (const id of owners) {
          const { history } = customer(id);
          if (!history.some((entry) => entry.item.id === asset.id))
            history.unshift({ item: asset, createdAt: new Date().toISOString() });
        }
        const signature = Buffer.from(`${asset.assetCode}:${params[0]}`).toString("base64url");
        return {
          status: 201,
          body: {
            url: `${baseUrl()}/archives/${asset.assetCode}.zip?signature=${signature}`,
          },
        };
      },
    ],
    [
      "GET",
      /^\/customers\/v3\/customers\/([^/]+)\/favourites$/,
      ({ params, query }) => ({
        body: entriesPage(customer(params[0]).favourites, query),
      }),
    ],
    [
      "POST",
      /^\/customers\/v3\/customers\/([^/]+)\/favourites$/,
      ({ params, json }) => {
        const asset = assetById(json?.assetId);
        if (!asset)
          return {
            status: 404,
            body: { error: "Asset not found", status: 404 },
          };
        const owner = customer(params[0]);
        if (!owner.favourites.some((entry) => entry.item.id === asset.id)) owner.favourites.unshift({ item: asset });
        return { status: 201, body: {} };
      },
    ],
    [
      "DELETE",
      /^\/customers\/v3\/customers\/([^/]+)\/favourites$/,
      ({ params, query }) => {
        const owner = customer(params[0]);
        owner.favourites = owner.favourites.filter((entry) => entry.item.id !== query.get("assetId"));
        return { status: 204 };
      },
    ],
  ];
}
