// @vitest-environment node
// The service client against the fake maker services, started in-process on an ephemeral port.
import { startFakeServices, type FakeServices } from "../../tools/fake-services/server.js";
import { overrideSettings } from "@/config/settings";
import { requestCacheOptions } from "@/layout/requestCache";
import {
  addAssetsToPlaylist,
  addFavouriteAsset,
  assetQueryText,
  authHeader,
  createPlaylist,
  deleteFavourite,
  deletePlaylist,
  fetchAssets,
  fetchCatalogueMetadata,
  fetchCategories,
  fetchCollection,
  fetchCollections,
  fetchCustomer,
  fetchDownloadHistory,
  fetchDownloadHistoryMap,
  fetchFavouritesList,
  fetchFavouritesMap,
  fetchPlaylist,
  fetchPlaylists,
  fetchSnapshotInfo,
  getDownloadHistoryMap,
  getDownloadLink,
  getFavouritesMap,
  imageUrl,
  jsonAuthHeaders,
  postFavourite,
  removeAssetFromPlaylist,
  removeFavouriteAsset,
  requestDownloadLink,
  ServiceError,
  updatePlaylist,
} from "@/services";
import { REQUEST_BOUNDS_MS, RequestTimeout, type RequestKind } from "@/services/boundedFetch";
import { checkCustomer, readFavouritesList } from "@/services/customers";
import { buildOidcClient } from "@/auth/oidcClient";

let services: FakeServices;
const BASIC = "ZmFrZTpmYWtl";

beforeAll(async () => {
  services = await startFakeServices({ quiet: true, basicAuth: BASIC });
});
afterAll(() => services.close());
beforeEach(() => {
  overrideSettings({ catalogApiBase: `${services.url}/api`, basicAuth: BASIC, imagesHost: "images.example.test" });
  services.requests.length = 0;
  services.clearFaults();
  vi.spyOn(console, "error").mockImplementation(() => undefined);
});
afterEach(() => overrideSettings());

const lastRequest = () => services.requests[services.requests.length - 1];

describe("asset query", () => {
  it.each<[string, Parameters<typeof assetQueryText>[0], string]>([
    [
      "no sort: name, ascending, every key present",
      {},
      "renderer=&resolution=&assetType=&sort=name&direction=ASC&searchTerm=&assetCollection=&categoryPathPrefix=&page=&size=",
    ],
    [
      "newest first",
      { sort: "publishedAt,name", searchTerm: "red car,oak", size: "12", freeOnly: true, other: "x" },
      "renderer=&resolution=&assetType=&sort=publishedAt%2Cname&direction=DESC%2CASC&searchTerm=red%20car%2Coak&assetCollection=&categoryPathPrefix=&page=&size=12&freeOnly=true",
    ],
    [
      "collections and renderers renamed",
      { assetCollections: "col-1", renderers: "REDSHIFT", resolutions: "R4K", page: "2" },
      "renderer=REDSHIFT&resolution=R4K&assetType=&sort=name&direction=ASC&searchTerm=&assetCollection=col-1&categoryPathPrefix=&page=2&size=",
    ],
  ])("%s", (_name, query, text) => {
    expect(assetQueryText(query)).toBe(text);
  });
});

describe("catalogue reads", () => {
  it("reads assets with the Basic credential and rewrites image URLs", async () => {
    const assets = await fetchAssets({ assetType: "HDRI", sort: "publishedAt,name", size: "3" });
    expect(assets).toHaveLength(3);
    expect(assets.every((asset) => asset.assetType === "HDRI")).toBe(true);
    expect(lastRequest().headers.authorization).toBe(`Basic ${BASIC}`);
    const [first] = assets;
    expect(first.thumbnailImage).toMatchObject({
      imageType: "THUMBNAIL",
      path: `https://images.example.test/${first.id}-thumbnail`,
    });
    expect(first.previewImage).toMatchObject({ imageType: "PREVIEW" });
    expect(first.images?.every((image) => image.path.startsWith("https://images.example.test/"))).toBe(true);
  });

  it("sends no freeOnly key unless the flag is set", async () => {
    await fetchAssets({ freeOnly: false });
    expect(lastRequest().query).not.toContain("freeOnly");
    await fetchAssets({ freeOnly: true });
    expect(lastRequest().query).toContain("&freeOnly=true");
  });

  it("reads categories and metadata with the static lists", async () => {
    const metadata = await fetchCatalogueMetadata();
    expect(lastRequest().path).toBe("/api/asset-management-api/v1/categories");
    expect(lastRequest().query).toBe("?size=2048");
    expect(metadata.categories.length).toBeGreaterThan(10);
    expect(metadata.assetTypes.map((t) => t.id)).toEqual(["MATERIAL", "TEXTURE", "HDRI", "GOBO", "BOKEH_MAPS"]);
    expect(metadata.textureResolutions.map((t) => t.name)).toEqual(["512", "1k", "2k", "4k", "8k", "12k"]);
    expect(metadata.categories[0].headerImage).toMatchObject({ imageType: "PREVIEW" });
  });

  it("reads collections with default size 200 and one collection by id", async () => {
    const list = await fetchCollections();
    expect(lastRequest().query).toBe("?categoryPathPrefix=&page=&size=200");
    expect(list.length).toBeGreaterThan(3);
    const one = await fetchCollection(list[0].id);
    expect(one?.name).toBe(list[0].name);
    expect(one?.headerImage).not.toBeNull();
  });

  it.each<[string, object, string]>([
    ["a server error status", { status: 503 }, "Error fetching assets"],
    ["an error field", { error: "boom", status: 400 }, "Error fetching assets"],
    ["status 509 without error, not a list", { status: 509 }, "Assets payload is not an array"],
  ])("gives [] for %s", async (_name, body, diagnostic) => {
    services.addFault({ path: "/api/asset-management-api/v1/assets", status: 200, body });
    await expect(fetchAssets({})).resolves.toEqual([]);
    expect(console.error).toHaveBeenCalledWith(diagnostic, expect.any(String), body);
  });

  it("gives null for an error body of a single collection and fails on a body that is not JSON", async () => {
    services.addFault({ path: "/api/asset-management-api/v1/collections/x", status: 503, body: { status: 503 } });
    await expect(fetchCollection("x")).resolves.toBeNull();
    services.addFault({ path: "/api/asset-management-api/v1/categories", raw: "<html>" });
    await expect(fetchCategories()).rejects.toThrow();
  });

  it.each<[string, unknown]>([
    ["a text", "not a list"],
    ["a number", 7],
    ["an object", { length: 2 }],
    ["a list holding no records", [null, 3, "x"]],
  ])("reads a list where one record's images is %s, that record with no pictures", async (_name, images) => {
    const good = { id: "good", images: [{ id: "t1", path: "", imageType: "THUMBNAIL" }] };
    services.addFault({
      path: "/api/asset-management-api/v1/assets",
      status: 200,
      body: [good, { id: "odd", images }, null, "junk"],
    });
    const assets = await fetchAssets();
    expect(assets.map((asset) => asset.id)).toEqual(["good", "odd"]);
    expect(assets[1].images).toEqual([]);
    if (Array.isArray(images)) expect(assets[1].thumbnailImage).toBeNull();
  });

  it("gives an asset without images null pictures and an empty list", async () => {
    services.addFault({ path: "/api/asset-management-api/v1/assets", status: 200, body: [{ id: "a", name: "bare" }] });
    const [asset] = await fetchAssets();
    expect(asset).toMatchObject({ previewImage: null, thumbnailImage: null, images: [] });
  });
});

describe("customer data", () => {
  it("uses the Bearer token, and no result on a failing status", async () => {
    const token = services.issueAccessToken();
    await expect(fetchCustomer("u1", token)).resolves.toMatchObject({ id: "u1" });
    expect(lastRequest().headers.authorization).toBe(`Bearer ${token}`);
    services.addFault({ path: "/api/customers/v3/customers/u2", status: 403 });
    await expect(fetchCustomer("u2", "tok")).resolves.toBeUndefined();
    expect(console.error).toHaveBeenCalledWith("Error fetching customer", 403);
  });

  it("creates a download link under the organisation's id and records the download", async () => {
    const asset = services.data.assets[3] as { id: string; assetCode: string; productCode: string };
    const link = await getDownloadLink(asset.assetCode, asset.productCode, "user-1", "tok", {
      id: "org-9",
      name: "Org",
    });
    expect(link.url).toMatch(new RegExp(`/archives/${asset.assetCode}\\.zip\\?signature=`));
    expect(lastRequest()).toMatchObject({
      method: "POST",
      path: "/api/customers/v3/customers/org-9/download-links",
      body: "{}",
    });
    expect(lastRequest().query).toBe(`?assetCode=${asset.assetCode}&productCode=${asset.productCode}`);
    await expect(fetchDownloadHistoryMap("org-9", "tok")).resolves.toEqual({ [asset.id]: 1 });
    const archive = await fetch(link.url);
    expect(archive.headers.get("content-type")).toBe("application/zip");
    expect(Number(archive.headers.get("content-length"))).toBeGreaterThan(100);
  });

  it.each<[string, () => Promise<unknown>, number, string | undefined]>([
    ["missing token", () => getDownloadLink("A", "P", "u", ""), 401, undefined],
    ["answer without url", () => getDownloadLink("A", "P", "u", "t"), 404, "{}"],
    ["failing request keeps its status", () => getDownloadLink("A", "P", "u", "t"), 403, "403"],
  ])("getDownloadLink fails on %s", async (_name, call, status, fault) => {
    if (fault === "{}")
      services.addFault({ path: "/api/customers/v3/customers/u/download-links", status: 200, body: {} });
    if (fault === "403")
      services.addFault({
        path: "/api/customers/v3/customers/u/download-links",
        status: 403,
        body: { correlationId: "c-7" },
      });
    const failure = await call().catch((error: unknown) => error);
    expect(failure).toBeInstanceOf(ServiceError);
    expect(failure).toMatchObject({ message: "Error creating download link", status });
    if (status === 403) {
      expect(console.error).toHaveBeenCalledWith(
        "Error Creating DownloadLink:",
        "User ID u,",
        "Correlation ID c-7,",
        "Status 403,",
        expect.stringMatching(
          /^API Path http:\/\/127\.0\.0\.1:\d+\/api\/customers\/v3\/customers\/u\/download-links\?/,
        ),
      );
    }
  });

  it("adds and removes favourites and reads them as list and map", async () => {
    const id = String(services.data.assets[0].id);
    await expect(addFavouriteAsset(id, "fav-user", "tok")).resolves.toEqual({});
    expect(lastRequest()).toMatchObject({ method: "POST", body: JSON.stringify({ assetId: id }) });
    await expect(getFavouritesMap("fav-user", "tok")).resolves.toEqual({ [id]: 1 });
    expect(lastRequest().query).toBe("?resolved=false");
    await expect(fetchFavouritesList("fav-user", "tok", { sort: "publishedAt,name", size: 48 })).resolves.toHaveLength(
      1,
    );
    await removeFavouriteAsset(id, "fav-user", "tok");
    expect(lastRequest()).toMatchObject({ method: "DELETE", query: `?assetId=${id}` });
    await expect(getFavouritesMap("fav-user", "tok")).resolves.toEqual({});
  });

  it.each<[string, () => Promise<unknown>, number]>([
    ["map without a user", () => getFavouritesMap("", "tok"), 401],
    ["add without a token", () => addFavouriteAsset("a", "u", ""), 401],
    ["add of an unknown asset keeps the status", () => addFavouriteAsset("nope", "u", "tok"), 404],
  ])("favourite helper fails for %s", async (_name, call, status) => {
    await expect(call()).rejects.toMatchObject({ status });
  });

  it("map reads give {} on failure instead of failing", async () => {
    services.addFault({ path: "/api/customers/v3/customers/u/favourites", status: 500 });
    await expect(getFavouritesMap("u", "tok")).resolves.toEqual({});
    expect(console.error).toHaveBeenCalledWith("Error fetching Favourites", "Status 500");
  });

  it("sends a playlist query's present entries, empty ones included, and no ? when none are present", async () => {
    services.addFault({
      path: "/api/customers/v3/customers/u/playlists/p1",
      status: 200,
      body: { id: "p1" },
      times: 1,
    });
    await fetchPlaylist("u", "p1", "tok", { sort: "", size: 48, resolved: true, page: 0 });
    expect(lastRequest().query).toBe("?sort=&size=48&resolved=true&page=0");
    expect(lastRequest().headers).toMatchObject({ authorization: "Bearer tok", "content-type": "application/json" });
    services.addFault({
      path: "/api/customers/v3/customers/u/playlists/p1",
      status: 200,
      body: { id: "p1" },
      times: 1,
    });
    await fetchPlaylist("u", "p1", "tok", { sort: undefined, page: null });
    expect(lastRequest().query).toBe("");
    services.addFault({ path: "/api/customers/v3/customers/u/playlists/p1", status: 500 });
    await expect(fetchPlaylist("u", "p1", "tok")).rejects.toThrow("Failed to fetch playlist");
  });
});

// One table per kind of outcome: each row is a fault the fake services answer with, the call, and
// what the caller gets and the console line it leaves. These texts are the client's own.
describe("service client outcomes", () => {
  const CATALOGUE = "/api/asset-management-api/v1";
  const CUSTOMER = "/api/customers/v3/customers/u";
  const errorBody = { status: 503 };
  const notAList = { status: 509 };
  const network = expect.any(Error);

  it.each<
    [
      string,
      { path: string; status?: number; body?: unknown; drop?: boolean },
      () => Promise<unknown>,
      unknown,
      unknown[],
    ]
  >([
    [
      "categories error body",
      { path: `${CATALOGUE}/categories`, status: 200, body: errorBody },
      fetchCategories,
      [],
      ["Error fetching categories", "Response:", errorBody],
    ],
    [
      "categories not a list",
      { path: `${CATALOGUE}/categories`, status: 200, body: notAList },
      fetchCategories,
      [],
      ["Categories payload is not an array", "Response", notAList],
    ],
    [
      "collections error body",
      { path: `${CATALOGUE}/collections`, status: 200, body: errorBody },
      () => fetchCollections(),
      [],
      ["Error fetching collections", "Response:", errorBody],
    ],
    [
      "collections not a list",
      { path: `${CATALOGUE}/collections`, status: 200, body: notAList },
      () => fetchCollections(),
      [],
      ["Collections payload is not an array", "Response", notAList],
    ],
    [
      "collection error body",
      { path: `${CATALOGUE}/collections/c9`, status: 200, body: errorBody },
      () => fetchCollection("c9"),
      null,
      ["Error fetching collection c9", "Response:", errorBody],
    ],
    [
      "collection not an object",
      { path: `${CATALOGUE}/collections/c9`, status: 200, body: [1] },
      () => fetchCollection("c9"),
      null,
      ["Collection payload is not an object", "Response", [1]],
    ],
    [
      "customer status",
      { path: CUSTOMER, status: 403 },
      () => fetchCustomer("u", "t"),
      undefined,
      ["Error fetching customer", 403],
    ],
    [
      "customer network",
      { path: CUSTOMER, drop: true },
      () => fetchCustomer("u", "t"),
      undefined,
      ["Error fetching customer", network],
    ],
    [
      "snapshot status",
      { path: `${CATALOGUE}/snapshots`, status: 500 },
      () => fetchSnapshotInfo("t"),
      undefined,
      ["Error fetching snaphot", 500],
    ],
    [
      "snapshot network",
      { path: `${CATALOGUE}/snapshots`, drop: true },
      () => fetchSnapshotInfo("t"),
      undefined,
      ["Error fetching snaphot", network],
    ],
    [
      "history status",
      { path: `${CUSTOMER}/download-links`, status: 500 },
      () => fetchDownloadHistory("u", "t"),
      undefined,
      ["Error fetching download history:", "Status 500"],
    ],
    [
      "history network",
      { path: `${CUSTOMER}/download-links`, drop: true },
      () => fetchDownloadHistory("u", "t"),
      undefined,
      ["Error fetching download history:", network],
    ],
    [
      "history map status",
      { path: `${CUSTOMER}/download-links`, status: 502 },
      () => fetchDownloadHistoryMap("u", "t"),
      {},
      ["Error fetching Download History", "Status 502"],
    ],
    [
      "history map network",
      { path: `${CUSTOMER}/download-links`, drop: true },
      () => fetchDownloadHistoryMap("u", "t"),
      {},
      ["Error fetching Download History", network],
    ],
    [
      "favourites status",
      { path: `${CUSTOMER}/favourites`, status: 500 },
      () => fetchFavouritesList("u", "t"),
      [],
      ["Error fetching favourites: status", 500],
    ],
    [
      "favourites network",
      { path: `${CUSTOMER}/favourites`, drop: true },
      () => fetchFavouritesList("u", "t"),
      [],
      ["Error fetching favourites:", network],
    ],
    [
      "favourites map network",
      { path: `${CUSTOMER}/favourites`, drop: true },
      () => fetchFavouritesMap("u", "t"),
      {},
      ["Error fetching Favourites", network],
    ],
  ])("%s: answers with the empty result and says so", async (_name, fault, call, result, line) => {
    services.addFault(fault);
    await expect(call()).resolves.toEqual(result);
    expect(console.error).toHaveBeenCalledWith(...line);
  });

  it.each<
    [string, { path: string; status?: number; method?: string } | undefined, () => Promise<unknown>, string, number]
  >([
    [
      "history map without a user",
      undefined,
      () => getDownloadHistoryMap("", "t"),
      "Error fetching download history map",
      401,
    ],
    [
      "favourites map without a token",
      undefined,
      () => getFavouritesMap("u", ""),
      "Error fetching favourites map",
      401,
    ],
    ["add favourite without an asset", undefined, () => addFavouriteAsset("", "u", "t"), "Error adding favourite", 401],
    [
      "remove favourite without a user",
      undefined,
      () => removeFavouriteAsset("a", "", "t"),
      "Error removing favourite",
      401,
    ],
    [
      "remove favourite refused",
      { path: `${CUSTOMER}/favourites`, status: 502 },
      () => removeFavouriteAsset("a", "u", "t"),
      "Error removing favourite",
      502,
    ],
    [
      "favourite post refused",
      { path: `${CUSTOMER}/favourites`, status: 409 },
      () => postFavourite("u", "a", "t"),
      "Status 409",
      409,
    ],
    [
      "favourite delete refused",
      { path: `${CUSTOMER}/favourites`, status: 410 },
      () => deleteFavourite("u", "a", "t"),
      "Status 410",
      410,
    ],
    [
      "download link refused",
      { path: `${CUSTOMER}/download-links`, status: 429 },
      () => requestDownloadLink("u", "A", "P", "t"),
      "Status 429",
      429,
    ],
    [
      "playlists",
      { path: `${CUSTOMER}/playlists`, status: 500 },
      () => fetchPlaylists("u", "t"),
      "Failed to fetch playlists",
      500,
    ],
    [
      "playlist create",
      { path: `${CUSTOMER}/playlists`, status: 500 },
      () => createPlaylist("u", { name: "n", version: 1 }, "t"),
      "Failed to create playlist",
      500,
    ],
    [
      "playlist update",
      { path: `${CUSTOMER}/playlists/p`, status: 500 },
      () => updatePlaylist("u", "p", { name: "n", version: 1 }, "t"),
      "Failed to update playlist",
      500,
    ],
    [
      "playlist delete",
      { path: `${CUSTOMER}/playlists/p`, status: 500 },
      () => deletePlaylist("u", "p", "t"),
      "Failed to delete playlist",
      500,
    ],
    [
      "playlist add assets",
      { path: `${CUSTOMER}/playlists/p/assets`, status: 500 },
      () => addAssetsToPlaylist("u", "p", ["a"], "t"),
      "Failed to add assets to playlist",
      500,
    ],
    [
      "playlist remove asset",
      { path: `${CUSTOMER}/playlists/p/assets/a`, status: 500 },
      () => removeAssetFromPlaylist("u", "p", "a", "t"),
      "Failed to remove asset from playlist",
      500,
    ],
  ])("%s: fails with its text and status", async (_name, fault, call, message, status) => {
    if (fault) services.addFault(fault);
    const failure = await call().catch((error: unknown) => error);
    expect(failure).toBeInstanceOf(ServiceError);
    expect(failure).toMatchObject({ message, status });
  });

  it.each<[string, () => unknown, unknown]>([
    ["no token reads with the Basic credential", () => authHeader(undefined), { Authorization: `Basic ${BASIC}` }],
    ["an empty token too", () => authHeader(""), { Authorization: `Basic ${BASIC}` }],
    ["a token is a Bearer", () => authHeader("t"), { Authorization: "Bearer t" }],
    [
      "JSON calls always send a Bearer",
      () => jsonAuthHeaders(null),
      { "Content-Type": "application/json", Authorization: "Bearer " },
    ],
    [
      "an image goes to the image host over https",
      () => imageUrl({ id: "i", path: "/p", imageType: "PREVIEW" }),
      "https://images.example.test/i",
    ],
    [
      "the request cache",
      () => requestCacheOptions,
      {
        provider: expect.any(Function),
        revalidateOnFocus: false,
        dedupingInterval: 300000,
        errorRetryInterval: 5000,
        errorRetryCount: undefined,
      },
    ],
  ])("%s", (_name, value, expected) => {
    expect(value()).toEqual(expected);
  });

  it.each<[string, string, string]>([
    ["a whole base address is used as it is", "http://127.0.0.1:9/img", "http://127.0.0.1:9/img/i"],
    ["no image host keeps the record's path", "", "/p"],
  ])("image address: %s", (_name, imagesHost, url) => {
    overrideSettings({ catalogApiBase: `${services.url}/api`, basicAuth: BASIC, imagesHost });
    expect(imageUrl({ id: "i", path: "/p", imageType: "PREVIEW" })).toBe(url);
  });

  it("reads the favourites list past any cache, and takes the first image when no thumbnail exists", async () => {
    const fetchSpy = vi.spyOn(globalThis, "fetch");
    await fetchFavouritesList("u", "t");
    expect(fetchSpy.mock.calls[0][1]).toMatchObject({ cache: "no-store" });
    const images = [
      { id: "p1", path: "", imageType: "PREVIEW" },
      { id: "p2", path: "", imageType: "PREVIEW" },
    ];
    services.addFault({ path: `${CATALOGUE}/assets`, status: 200, body: [{ id: "a", images }] });
    const [asset] = await fetchAssets();
    expect(asset.thumbnailImage).toMatchObject({ id: "p1" });
    expect(asset.previewImage).toMatchObject({ id: "p1" });
  });
});

describe("a service that takes the request and never answers", () => {
  const TOKEN = "token";
  const customer = "/api/customers/v3/customers/u1";
  afterEach(() => vi.useRealTimers());

  // The request's own bound ends it; until then it is still on its way. Only the request's timer
  // is fake: the request itself reaches the held connection for real.
  async function outcomeAtTheBound(kind: RequestKind, path: string, call: () => Promise<unknown>) {
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] });
    const before = services.requests.length;
    let settled = false;
    const outcome = call().then(
      (value) => ({ value }),
      (error: unknown) => ({ error }),
    );
    void outcome.finally(() => (settled = true));
    while (!services.requests.slice(before).some((request) => request.path.startsWith(path)))
      await new Promise((resolve) => setImmediate(resolve));
    await vi.advanceTimersByTimeAsync(REQUEST_BOUNDS_MS[kind] - 1);
    await new Promise((resolve) => setImmediate(resolve));
    expect(settled).toBe(false);
    await vi.advanceTimersByTimeAsync(1);
    return outcome;
  }

  const timedOut = expect.any(RequestTimeout);
  const serviceFailure = expect.objectContaining({ name: "ServiceError", status: 0 });
  it.each<[string, RequestKind, string, () => Promise<unknown>, object]>([
    [
      "the customer record",
      "customerRecord",
      customer,
      () => checkCustomer("u1", TOKEN),
      { value: { verdict: "failed" } },
    ],
    ["a catalogue page", "pageData", "/api/asset-management-api/v1/assets", () => fetchAssets({}), { error: timedOut }],
    [
      "the favourites list",
      "pageData",
      `${customer}/favourites`,
      () => readFavouritesList("u1", TOKEN),
      { error: serviceFailure },
    ],
    ["the favourites map", "pageData", `${customer}/favourites`, () => fetchFavouritesMap("u1", TOKEN), { value: {} }],
    [
      "the download history",
      "pageData",
      `${customer}/download-links`,
      () => fetchDownloadHistory("u1", TOKEN),
      { value: undefined },
    ],
    [
      "the snapshot descriptor",
      "pageData",
      "/api/asset-management-api/v1/snapshots",
      () => fetchSnapshotInfo(TOKEN),
      { value: undefined },
    ],
    ["the playlists", "pageData", `${customer}/playlists`, () => fetchPlaylists("u1", TOKEN), { error: timedOut }],
    [
      "a download link",
      "action",
      `${customer}/download-links`,
      () => requestDownloadLink("u1", "A", "P", TOKEN),
      { error: serviceFailure },
    ],
    [
      "a new favourite",
      "action",
      `${customer}/favourites`,
      () => postFavourite("u1", "a1", TOKEN),
      { error: serviceFailure },
    ],
    [
      "a new playlist",
      "action",
      `${customer}/playlists`,
      () => createPlaylist("u1", { name: "x", version: 0 } as never, TOKEN),
      { error: timedOut },
    ],
    [
      "the sign-in's token exchange",
      "signIn",
      "/idp/user/oauth20/token",
      () => {
        overrideSettings({
          catalogApiBase: `${services.url}/api`,
          idpBase: `${services.url}/idp`,
          idpRedirectUrl: `${services.url}/signin/complete`,
        });
        const pending = { url: "", nonce: "n", nonceIssuedAt: Date.now(), codeVerifier: "v".repeat(64) };
        return buildOidcClient()!.completeAuthentication(pending, "code", "MyState");
      },
      { error: timedOut },
    ],
  ])("%s ends at its bound on the failed path", async (_name, kind, path, call, expected) => {
    services.addFault({ path, hang: true });
    expect(await outcomeAtTheBound(kind, path, call)).toEqual(expected);
  });

  it("a head in time whose body never comes fails at the bound too", async () => {
    const path = "/api/asset-management-api/v1/categories";
    services.addFault({ path, slowMs: 3_600_000 });
    expect(await outcomeAtTheBound("pageData", path, () => fetchCategories())).toEqual({ error: expect.anything() });
  });
});
