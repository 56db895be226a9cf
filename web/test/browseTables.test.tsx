// Tables of the catalogue screens: columns, page keys, route queries, details formatting, the
// tile's menu and traits, search routes and empty-state sentences.
import { cardLimits, formatPhysicalSize, formatResolutions, overlayRect, sizeSetFor } from "@/details/detailsFormat";
import { assetColumns, collectionColumns } from "@/grids/columns";
import { noResultsBody } from "@/grids/listHeadings";
import { pageText } from "@/services/cacheKeys";
import { assetGridQuery, customerListQuery, historyQuery, singleCollectionQuery } from "@/pages/routeQueries";
import { clearTarget, searchTarget } from "@/search/searchRoute";
import type { Asset } from "@/services";
import { isLabelItem, type MenuItem } from "@/ui/menu/types";
import { httpUrl } from "@/ui/safeUrl";
import { tileMenuItems, type TileMenuActions, type TileMenuInput } from "@/tiles/menuItems";
import { isSpecialTexture, previewImages } from "@/services/assetTraits";

describe("asset columns by card size and container width", () => {
  const widths = [449, 450, 600, 750, 850, 1000, 1250, 1600, 1800];
  it.each([
    [1, [2, 3, 5, 5, 5, 5, 6, 7, 7]],
    [2, [2, 3, 4, 4, 4, 4, 5, 6, 6]],
    [3, [2, 2, 3, 3, 3, 3, 4, 5, 5]],
    [4, [1, 1, 2, 2, 2, 2, 3, 4, 4]],
  ])("size %i", (size, columns) => expect(widths.map((w) => assetColumns(size, w))).toEqual(columns));
  it("collection grids have 1, 2 and 4 columns", () =>
    expect([449, 450, 999, 1000].map(collectionColumns)).toEqual([1, 2, 2, 4]));
});

describe("page keys", () => {
  it.each([
    [
      { assetType: "MODEL", size: "48", searchTerm: "oak floor" },
      2,
      48,
      "/api/assets?assetType=MODEL&size=48&searchTerm=oak%20floor&page=2",
    ],
    [{ searchTerm: "a,b", resolved: true }, 0, 32, "/api/assets?searchTerm=a%2Cb&resolved=true&size=32&page=0"],
    [{ sort: "", page: "9", skipped: undefined }, 1, 10, "/api/assets?sort=&size=10&page=1"],
  ])("%j page %i", (query, page, size, key) => expect(pageText("/api/assets", query, page, size)).toBe(key));
});

describe("route queries and their defaults", () => {
  const q = (text: string) => new URLSearchParams(text);
  it("asset grid: parameter names mapped, size 48 by default, freeOnly only on /free", () => {
    expect(assetGridQuery(q("assetCollection=c&renderer=R&resolution=R2K&searchTerm=a,b"))).toEqual({
      assetType: "",
      sort: "",
      assetCollections: "c",
      renderers: "R",
      resolutions: "R2K",
      searchTerm: "a,b",
      categoryPathPrefix: "",
      size: "48",
    });
    expect(assetGridQuery(q("size=12"), true)).toMatchObject({ size: "12", freeOnly: true });
  });
  it.each([
    [customerListQuery(q("")), { size: "48", resolved: true }],
    [historyQuery(q("assetCollection=x")), { size: "32", resolved: true, assetCollections: "x" }],
    [singleCollectionQuery(q("collectionId=c1&size=5")), { assetCollections: "c1", size: "48" }],
  ])("%j", (query, expected) => expect(query).toMatchObject(expected));
});

describe("details panel", () => {
  it.each([
    [99, "99 cm"],
    [100, "1 m"],
    [125, "1.25 m"],
    [250, "2.5 m"],
    [50, "50 cm"],
  ])("size %i → %s", (cm, text) => expect(formatPhysicalSize(cm)).toBe(text));
  it("resolutions lose their R", () => expect(formatResolutions(["R2K", "R4K"])).toBe("2K, 4K"));
  it.each([
    [900, 860, 700, { side: 460, maxWidth: 460, maxHeight: 700 }],
    [1440, 1200, 900, { side: 740, maxWidth: 926, maxHeight: 740 }],
    [1440, 600, 500, { side: 436, maxWidth: 622, maxHeight: 436 }],
  ])("window %i, overlay %i × %i", (windowWidth, w, h, limits) =>
    expect(cardLimits(w, h, sizeSetFor(windowWidth))).toEqual(limits),
  );
  it("the overlay starts below the sticky header", () =>
    expect(overlayRect({ width: 800, left: 240, top: 20, bottom: 2000 }, 0, 106, 900)).toEqual({
      width: 800,
      left: 240,
      top: 106,
      height: 794,
    }));
  it("previews: unranked first, then by ranking", () => {
    const image = (id: string, imageType: string, ranking?: number) => ({ id, path: id, imageType, ranking });
    const ordered = previewImages([
      image("a", "PREVIEW", 2),
      image("t", "THUMBNAIL"),
      image("b", "PREVIEW", 0),
      image("c", "PREVIEW", 1),
      image("d", "PREVIEW"),
    ]);
    expect(ordered.map((i) => i.id)).toEqual(["b", "d", "c", "a"]);
  });
});

describe("the tile's context menu", () => {
  const calls: string[] = [];
  const actions = new Proxy({} as TileMenuActions, {
    get: (_t, name: string) => (arg?: string) => calls.push(arg === undefined ? name : `${name}:${arg}`),
  });
  const asset = (assetType: string, extra: Partial<Asset> = {}): Asset =>
    ({
      id: "a1",
      name: "A",
      assetCode: "C",
      productCode: "P",
      assetType,
      assetCollections: [{ id: "col1", name: "Col" }],
      ...extra,
    }) as Asset;
  const installed = {
    id: "C-P",
    name: "",
    progress: 100,
    installed: true,
    contents: [{ filePath: "/lib/a.exr", fileExtension: "exr" }],
  };
  const base: TileMenuInput = {
    asset: asset("HDRI"),
    exportItem: undefined,
    sendable: false,
    specialTexture: false,
    triplanar: false,
    osName: "Linux",
    pathname: "/assets",
    search: "",
    playlists: [],
    lastUsedPlaylist: null,
    actions,
  };
  const labels = (items: MenuItem[]) => items.map((item) => (isLabelItem(item) ? item.label : "---"));

  it.each<[string, Partial<TileMenuInput>, string[]]>([
    ["not installed", {}, ["See Details", "Go to Collection", "---", "Create New Playlist"]],
    [
      "installed HDRI, Blender",
      { exportItem: installed, sendable: true },
      [
        "Copy Path",
        "Send Asset",
        "Show in File Browser",
        "See Details",
        "Go to Collection",
        "---",
        "Create New Playlist",
      ],
    ],
    [
      "installed HDRI, Unreal",
      { exportItem: installed },
      ["Copy Path", "Show in File Browser", "See Details", "Go to Collection", "---", "Create New Playlist"],
    ],
    [
      "installed model on macOS on a collection page",
      { asset: asset("MODEL"), exportItem: installed, osName: "macOS", pathname: "/collections/single" },
      ["Copy Path", "Send Asset", "Show in Finder", "See Details", "---", "Create New Playlist"],
    ],
    [
      "installed material with triplanar",
      { asset: asset("MATERIAL", { assetCollections: [] }), exportItem: installed, triplanar: true },
      ["Send Asset", "Send with Triplanar", "Show in File Browser", "See Details", "---", "Create New Playlist"],
    ],
    [
      "playlists elsewhere",
      {
        playlists: [
          { id: "p1", name: "One" },
          { id: "p2", name: "Two" },
        ],
        lastUsedPlaylist: { id: "p1", name: "One" },
      },
      ["See Details", "Go to Collection", "---", "Create New Playlist", 'Add to "One"', "Add to Playlist"],
    ],
    [
      "on the last-used playlist's page",
      {
        pathname: "/playlists",
        search: "?id=p1",
        playlists: [
          { id: "p1", name: "One" },
          { id: "p2", name: "Two" },
        ],
        lastUsedPlaylist: { id: "p1", name: "One" },
      },
      ["See Details", "Go to Collection", "---", "Create New Playlist", "Add to Playlist", "Remove from Playlist"],
    ],
    [
      "on the page of the only playlist",
      { pathname: "/playlists", search: "?id=p1", playlists: [{ id: "p1", name: "One" }] },
      ["See Details", "Go to Collection", "---", "Create New Playlist", "Remove from Playlist"],
    ],
  ])("%s", (_name, input, expected) => expect(labels(tileMenuItems({ ...base, ...input }))).toEqual(expected));

  it("each item calls its action with the asset's data", () => {
    calls.length = 0;
    const items = tileMenuItems({
      ...base,
      exportItem: installed,
      sendable: true,
      pathname: "/playlists",
      search: "?id=p1",
      playlists: [
        { id: "p1", name: "One" },
        { id: "p2", name: "Two" },
      ],
    });
    for (const item of items) item.action?.();
    const submenu = items.find((item) => isLabelItem(item) && item.submenu);
    (submenu as { submenu: MenuItem[] }).submenu.forEach((item) => item.action?.());
    expect(calls).toEqual([
      "mainExport",
      "sendAsset",
      "showInFileBrowser:/lib/a.exr",
      "seeDetails",
      "goToCollection:col1",
      "createPlaylist",
      "removeFromPlaylist",
      "addToPlaylist:p2",
    ]);
    expect(items.find((item) => !isLabelItem(item))?.closeOnClick).toBe(false);
  });
});

describe("special textures", () => {
  it.each([
    [["SI"], true],
    [["Surface Imperfections"], true],
    [["alm"], true],
    [["Gobo light"], true],
    [["simple"], false],
    [["calm"], false],
  ])("texture tagged %j → %s", (tags, expected) =>
    expect(isSpecialTexture({ assetType: "TEXTURE", tags })).toBe(expected),
  );
  it("only textures", () => expect(isSpecialTexture({ assetType: "HDRI", tags: ["si"] })).toBe(false));
});

describe("search routes", () => {
  it.each([
    ["", "brushed metal", "/assets?searchTerm=brushed%2Cmetal"],
    [
      "?sort=publishedAt%2Cname&assetType=MODEL",
      "oak",
      "/assets?sort=publishedAt%2Cname&assetType=MODEL&searchTerm=oak",
    ],
    [
      "?collectionId=c1&categoryPathPrefix=x&searchTerm=old&sort=",
      "Brushed Metal",
      "/assets?searchTerm=Brushed%2CMetal&sort=",
    ],
    ["?assetType=HDRI&searchTerm=x", "", "/assets?assetType=HDRI"],
    ["?page=2", "", "/assets"],
  ])("from %j searching %j", (search, text, target) => expect(searchTarget(search, text)).toBe(target));
  it("clearing keeps only type and sort", () =>
    expect(clearTarget("?collectionId=c&searchTerm=a&assetType=MODEL")).toBe("/assets?assetType=MODEL"));
});

describe("empty-state sentences", () => {
  it.each<[Record<string, string>, "’" | "'", string]>([
    [
      { assetType: "MODEL", searchTerm: "oak" },
      "’",
      "Looks like you have Filter & Sort enabled, try turning off the filters and search again.",
    ],
    [{ searchTerm: "oak,floor" }, "’", 'We couldn’t find any assets or collections matching "oak floor".'],
    [{ searchTerm: "oak" }, "'", 'We couldn\'t find any assets or collections matching "oak".'],
    [{}, "’", "Browse curated collections or try a different search term."],
  ])("%j", (query, apostrophe, body) => expect(noResultsBody(query, apostrophe)).toBe(body));
});

describe("catalogue addresses", () => {
  it.each([
    ["https://img.example/a.png", "https://img.example/a.png"],
    ["http://127.0.0.1:9/x", "http://127.0.0.1:9/x"],
    ["javascript:alert(1)", undefined],
    ["data:image/png;base64,AAAA", undefined],
    ["raw/a.png", undefined],
    [42, undefined],
  ])("%j", (address, expected) => expect(httpUrl(address)).toBe(expected));
});
