// The playlist tree, name checks and the playlist page's order.
import { canSubmitPlaylistName, NAME_ERRORS, playlistNameError } from "@/playlists/playlistName";
import { playlistAssets, playlistPageQuery } from "@/playlists/playlistAssets";
import { buildPlaylistTree, flattenPlaylists, type PlaylistNode } from "@/playlists/tree";
import type { Asset, Playlist } from "@/services";
import { overrideSettings } from "@/config/settings";

const rec = (id: string, parent?: string): Playlist => ({ id, name: id, version: 0, ...(parent ? { parent } : {}) });
const shape = (nodes: PlaylistNode[]): unknown =>
  nodes.map((n) => (n.children.length ? [n.id, shape(n.children)] : n.id));

describe("buildPlaylistTree", () => {
  it.each<[string, Playlist[], unknown]>([
    ["no parents: list order", [rec("b"), rec("a")], ["b", "a"]],
    [
      "children in list order, parent listed after them",
      [rec("c1", "f"), rec("f"), rec("c2", "f")],
      [["f", ["c1", "c2"]]],
    ],
    ["nested folders", [rec("f"), rec("g", "f"), rec("p", "g")], [["f", [["g", ["p"]]]]]],
    ["a missing parent leaves the record at the top", [rec("a", "gone"), rec("b")], ["a", "b"]],
    ["a parent of itself", [rec("a", "a")], ["a"]],
    ["A→B→A: each once, no loop", [rec("a", "b"), rec("b", "a")], [["b", ["a"]]]],
    ["a longer loop", [rec("a", "c"), rec("b", "a"), rec("c", "b"), rec("d", "b")], [["c", [["a", [["b", ["d"]]]]]]]],
  ])("%s", (_name, records, expected) => {
    const tree = buildPlaylistTree(records);
    expect(shape(tree)).toEqual(expected);
    // Every record appears exactly once, and flattening ends (no cycle).
    expect(
      flattenPlaylists(tree)
        .map((r) => r.id)
        .sort(),
    ).toEqual(records.map((r) => r.id).sort());
  });

  it("flattens depth-first, parents first, without children", () => {
    const flat = flattenPlaylists(buildPlaylistTree([rec("x"), rec("f"), rec("c", "f"), rec("d", "c")]));
    expect(flat.map((r) => r.id)).toEqual(["x", "f", "c", "d"]);
    expect(flat.every((r) => !("children" in r))).toBe(true);
  });
});

describe("playlist name", () => {
  const existing = ["Wood Floors", "Nested One"];
  const duplicate = (name: string) => existing.some((e) => e.toLowerCase() === name.toLowerCase());
  it.each([
    ["   ", ""],
    ["Oak 2 planks", ""],
    ["  Oak  ", ""],
    ["Oak/Pine", NAME_ERRORS.alphanumeric],
    ["Érable", NAME_ERRORS.alphanumeric],
    ["木材", NAME_ERRORS.alphanumeric],
    ["Oak-1", NAME_ERRORS.alphanumeric],
    ["wood floors", NAME_ERRORS.duplicate],
    ["NESTED ONE", NAME_ERRORS.duplicate],
    ["Bad/ wood floors", NAME_ERRORS.alphanumeric],
  ])("%j → %j", (name, error) => {
    expect(playlistNameError(name, duplicate)).toBe(error);
  });

  it.each<[Parameters<typeof canSubmitPlaylistName>, boolean]>([
    [["delete", "", true, "Old"], true],
    [["create", "   ", true, undefined], false],
    [["create", "New", false, undefined], false],
    [["create", " New ", true, undefined], true],
    [["rename", "Old", true, "Old"], false],
    [["rename", "  Old ", true, "Old"], false],
    [["rename", "old", true, "Old"], true],
    [["rename", "Other", true, "Old"], true],
  ])("can submit %j: %s", (args, expected) => {
    expect(canSubmitPlaylistName(...args)).toBe(expected);
  });
});

describe("playlist page assets", () => {
  beforeEach(() => overrideSettings({ imagesHost: "images.example.test" }));
  afterEach(() => overrideSettings());

  const asset = (name: string, publishedAt: string, assetType = "MATERIAL"): Asset => ({
    id: name,
    name,
    assetCode: name,
    productCode: "P",
    assetType,
    publishedAt,
    images: [{ id: `${name}-t`, path: "x", imageType: "THUMBNAIL" }],
  });
  const record: Playlist = {
    id: "p",
    name: "p",
    version: 0,
    assets: [
      { asset: asset("beta", "2024-01-02") },
      { asset: null },
      {},
      { asset: asset("Alpha", "2024-01-01", "HDRI") },
      { asset: asset("gamma", "2024-01-02") },
    ],
  };
  it.each([
    ["by name, locale-aware", "", "", ["Alpha", "beta", "gamma"]],
    ["newest first, equal dates by name", "publishedAt,name", "", ["beta", "gamma", "Alpha"]],
    ["type filter", "", "MATERIAL", ["beta", "gamma"]],
  ])("%s", (_name, sort, assetType, names) => {
    const shown = playlistAssets(structuredClone(record), { sort, assetType });
    expect(shown.map((a) => a.name)).toEqual(names);
    expect(shown[0].thumbnailImage?.path).toMatch(/^https:\/\/images\.example\.test\//);
    expect(shown[0].previewImage?.imageType).toBe("THUMBNAIL");
  });

  it("reads the page query with a size of 48 by default", () => {
    expect(playlistPageQuery(new URLSearchParams("id=p%201&sort=publishedAt%2Cname"))).toEqual({
      id: "p 1",
      assetType: "",
      sort: "publishedAt,name",
      size: "48",
    });
  });
});
