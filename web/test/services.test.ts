// @vitest-environment node
// The service client against the fake maker services, started in-process on an ephemeral port.
import { startFakeServices, type FakeServices } from "../../tools/fake-services/server.js";
import { overrideSettings } from "@/config/settings";
import {
  addFavouriteAsset,
  assetQueryText,
  fetchAssets,
  fetchCatalogueMetadata,
  fetchCategories,
  fetchCollection,
  fetchCollections,
  fetchCustomer,
  fetchDownloadHistoryMap,
  fetchFavouritesList,
  fetchPlaylist,
  getDownloadLink,
  getFavouritesMap,
  removeFavouriteAsset,
  ServiceError,
} from "@/services";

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
