// PlaylistProvider's operations against the fake customer service.
import { act, render, waitFor } from "@testing-library/react";
import useSWR from "swr";
import { startFakeServices, type FakeServices } from "../../tools/fake-services/server.js";
import { overrideSettings } from "@/config/settings";
import { playlistPageKey } from "@/playlists/playlistAssets";
import { flattenPlaylists } from "@/playlists/tree";
import { fetchPlaylist } from "@/services";
import { customerApi, renderPlaylists, TOKEN, useEveryPlaylistContext } from "./playlistHarness";

let services: FakeServices;
let userCount = 0;
let user: string;
let api: ReturnType<typeof customerApi>;
let consoleError: ReturnType<typeof vi.spyOn>;

beforeAll(async () => {
  services = await startFakeServices({ quiet: true });
});
afterAll(() => services.close());
beforeEach(() => {
  overrideSettings({ catalogApiBase: `${services.url}/api` });
  services.clearFaults();
  services.requests.length = 0;
  user = `user-${++userCount}`;
  api = customerApi(services, user);
  consoleError = vi.spyOn(console, "error").mockImplementation(() => undefined);
});
afterEach(() => overrideSettings());

const names = (probe: { current: { playlists: Parameters<typeof flattenPlaylists>[0] } }) =>
  flattenPlaylists(probe.current.playlists).map((r) => r.name);
const asset = (i: number) => String(services.data.assets[i].id);
const requestsTo = (method: string, suffix: RegExp) =>
  services.requests.filter((r) => r.method === method && suffix.test(r.path));

async function loaded(options: Parameters<typeof renderPlaylists>[1] = {}, ui: React.ReactNode = null) {
  const view = renderPlaylists(ui, { userId: user, ...options });
  await waitFor(() => expect(view.probe.current.loading).toBe(false));
  return view;
}

describe("PlaylistProvider", () => {
  it("outside the provider gives an inert value", async () => {
    let value: ReturnType<typeof useEveryPlaylistContext> | undefined;
    function Outside() {
      value = useEveryPlaylistContext();
      return null;
    }
    render(<Outside />);
    expect(value!.playlists).toEqual([]);
    expect(value!.loading).toBe(true);
    expect(value!.checkDuplicatePlaylistName("x")).toBe(false);
    await value!.handleCreatePlaylist("x");
    expect(services.requests).toHaveLength(0);
  });

  it("loads the user's records as a tree; without a token it loads nothing", async () => {
    const folder = await api.create({ name: "Folder" });
    await api.create({ name: "Inside", parent: folder.id });
    await api.create({ name: "Orphan", parent: "gone" });
    const view = await loaded();
    expect(view.probe.current.playlists.map((n) => [n.name, n.children.map((c) => c.name)])).toEqual([
      ["Folder", ["Inside"]],
      ["Orphan", []],
    ]);
    expect(view.probe.current.error).toBeNull();

    services.requests.length = 0;
    view.switchUser({ userId: user, token: "" });
    await waitFor(() => expect(view.probe.current.loading).toBe(false));
    expect(names(view.probe)).toEqual(["Folder", "Inside", "Orphan"]);
    expect(services.requests).toHaveLength(0);
  });

  it("records a failed load with its message and shows no playlists", async () => {
    services.addFault({ path: `/api/customers/v3/customers/${user}/playlists`, status: 500 });
    const view = await loaded();
    expect(view.probe.current.error).toBe("Failed to fetch playlists");
    expect(view.probe.current.playlists).toEqual([]);
  });

  it("drops an older list answer that arrives after a newer one", async () => {
    await api.create({ name: "Ann's" });
    const other = customerApi(services, `${user}-b`);
    await other.create({ name: "Bob's" });
    const realFetch = globalThis.fetch;
    let releaseFirst!: () => void;
    const held = new Promise<void>((resolve) => (releaseFirst = resolve));
    let firstRead!: () => void;
    const firstParsed = new Promise<void>((resolve) => (firstRead = resolve));
    let first = true;
    vi.spyOn(globalThis, "fetch").mockImplementation(async (...args) => {
      const response = await realFetch(...args);
      if (first && String(args[0]).endsWith(`/${user}/playlists`)) {
        first = false;
        const body = await response.json();
        await held;
        // The provider's handling of this answer follows from here on microtasks alone.
        return { ok: true, status: 200, json: async () => (firstRead(), body) } as Response;
      }
      return response;
    });
    const view = renderPlaylists(null, { userId: user });
    view.switchUser({ userId: `${user}-b`, token: TOKEN });
    await waitFor(() => expect(names(view.probe)).toEqual(["Bob's"]));
    await act(async () => {
      releaseFirst();
      await firstParsed;
    });
    expect(names(view.probe)).toEqual(["Bob's"]);
  });

  it("creates a playlist from a tile: the asset goes in, it becomes the last used, the tile is told", async () => {
    const view = await loaded();
    act(() => view.probe.current.setIsPlaylistModalOpen(true));
    await act(() => view.probe.current.handleCreatePlaylist("Oak", false, asset(0)));
    const created = view.probe.current.playlists.find((n) => n.name === "Oak")!;
    expect(created).toBeDefined();
    expect(view.probe.current.lastUsedPlaylist?.id).toBe(created.id);
    expect([...view.probe.current.recentlyAddedAssets]).toEqual([asset(0)]);
    expect(view.probe.current.isPlaylistModalOpen).toBe(false);
    expect((await api.one(String(created.id))).assets?.map((i) => i.asset?.id)).toEqual([asset(0)]);
    const posted = requestsTo("POST", /\/playlists$/)[0];
    expect(JSON.parse(posted.body)).toEqual({ name: "Oak", version: 0 });

    act(() => view.probe.current.clearRecentlyAddedAsset(asset(0)));
    expect(view.probe.current.recentlyAddedAssets.size).toBe(0);
  });

  it("a folder gets no asset; a failed asset addition still shows the new playlist", async () => {
    const view = await loaded();
    await act(() => view.probe.current.handleCreatePlaylist("Folder", true, asset(0)));
    expect(requestsTo("POST", /\/assets$/)).toHaveLength(0);

    services.addFault({ method: "POST", path: `/api/customers/v3/customers/${user}/playlists/`, status: 500 });
    act(() => view.probe.current.setIsPlaylistModalOpen(true));
    await act(() => view.probe.current.handleCreatePlaylist("Pine", false, asset(1)));
    expect(view.probe.current.error).toBe("Could not create playlist");
    expect(consoleError).toHaveBeenCalledWith("Failed to create playlist:", expect.any(Error));
    expect(names(view.probe)).toEqual(["Folder", "Pine"]);
    expect(view.probe.current.lastUsedPlaylist).toBeNull();
    expect(view.probe.current.isPlaylistModalOpen).toBe(false);
  });

  it("renames with the record's own fields and rebuilds the tree from the answer alone", async () => {
    const folder = await api.create({ name: "Folder" });
    await api.create({ name: "Inside", parent: folder.id });
    const view = await loaded();
    const node = view.probe.current.playlists[0];
    expect(node.children).toHaveLength(1);
    services.requests.length = 0;
    await act(() => view.probe.current.handleRenamePlaylist("Renamed", { ...node, assets: [] }));
    expect(view.probe.current.playlists.map((n) => [n.name, n.children.length])).toEqual([["Renamed", 1]]);
    const put = requestsTo("PUT", /./)[0];
    expect(JSON.parse(put.body)).toEqual({ name: "Renamed", version: 0, id: folder.id });
    expect(requestsTo("GET", /\/playlists$/)).toHaveLength(0);
  });

  it("a rename answered while a create's list is on its way keeps both the new playlist and the new name", async () => {
    const old = await api.create({ name: "Old" });
    const view = await loaded();
    const realFetch = globalThis.fetch;
    let releaseList!: () => void;
    const held = new Promise<void>((resolve) => (releaseList = resolve));
    let listFetched!: () => void;
    const listOnItsWay = new Promise<void>((resolve) => (listFetched = resolve));
    vi.spyOn(globalThis, "fetch").mockImplementation(async (...args) => {
      const response = await realFetch(...args);
      const init = args[1];
      if ((init?.method ?? "GET") === "GET" && String(args[0]).endsWith(`/${user}/playlists`)) {
        // This list was read before the rename below was stored.
        listFetched();
        await held;
      }
      return response;
    });
    let created!: Promise<void>;
    act(() => {
      created = view.probe.current.handleCreatePlaylist("Fresh");
    });
    await listOnItsWay;
    await act(() => view.probe.current.handleRenamePlaylist("New", old));
    await act(async () => {
      releaseList();
      await created;
    });
    expect(names(view.probe).sort()).toEqual(["Fresh", "New"]);
  });

  it("deleting the open playlist replaces the route by / and forgets it as last used", async () => {
    const record = await api.create({ name: "Gone" });
    const view = await loaded({ route: `/playlists?id=${record.id}` });
    await act(() => view.probe.current.handleAddAssetToPlaylist(String(record.id), asset(2)));
    expect(view.probe.current.lastUsedPlaylist?.id).toBe(record.id);
    await act(() => view.probe.current.handleDeletePlaylist(String(record.id)));
    expect(view.where()).toBe("/");
    expect(view.router.state.historyAction).toBe("REPLACE");
    expect(view.probe.current.lastUsedPlaylist).toBeNull();
    expect(view.probe.current.playlists).toEqual([]);
  });

  it("adding and removing an asset fetch the cached pages of that playlist again", async () => {
    const record = await api.create({ name: "Cached" });
    const id = String(record.id);
    let shown: string[] = [];
    function Page() {
      const key = playlistPageKey(user, { id, assetType: "", sort: "", size: "48" });
      const { data } = useSWR(key, () => fetchPlaylist(user, id, TOKEN, { resolved: true }));
      shown = (data?.assets ?? []).map((item) => String(item.asset?.id));
      return null;
    }
    const view = await loaded({}, <Page />);
    await waitFor(() => expect(requestsTo("GET", new RegExp(`/${id}$`))).toHaveLength(1));
    await act(() => view.probe.current.handleAddAssetToPlaylist(id, asset(3)));
    await waitFor(() => expect(shown).toEqual([asset(3)]));
    await act(() => view.probe.current.handleRemoveAssetFromPlaylist(id, asset(3)));
    expect(shown).toEqual([]);
  });

  it.each([
    ["rename", "PUT", "Could not rename playlist", "Failed to rename playlist:"],
    ["delete", "DELETE", "Could not delete playlist", "Failed to delete playlist:"],
    ["add", "POST", "Could not add asset to playlist", "Failed to add asset to playlist:"],
    ["remove", "DELETE", "Could not remove asset from playlist", "Failed to remove asset from playlist:"],
  ])("a failed %s records its error and logs it", async (operation, method, error, line) => {
    const record = await api.create({ name: "Target" });
    const id = String(record.id);
    const view = await loaded();
    act(() => view.probe.current.setIsPlaylistModalOpen(true));
    services.addFault({ method, path: `/api/customers/v3/customers/${user}/playlists/${id}` });
    const value = view.probe.current;
    await act(async () => {
      if (operation === "rename") await value.handleRenamePlaylist("New", record);
      if (operation === "delete") await value.handleDeletePlaylist(id);
      if (operation === "add") await value.handleAddAssetToPlaylist(id, asset(0));
      if (operation === "remove") await value.handleRemoveAssetFromPlaylist(id, asset(0));
    });
    expect(view.probe.current.error).toBe(error);
    expect(consoleError).toHaveBeenCalledWith(line, expect.any(Error));
    // Rename and delete close the dialog even when they fail; add and remove leave it alone.
    expect(view.probe.current.isPlaylistModalOpen).toBe(operation === "add" || operation === "remove");
    expect(names(view.probe)).toEqual(["Target"]);
  });

  it("finds duplicate names at any level, ignoring letter case, except the excluded record", async () => {
    const folder = await api.create({ name: "Folder" });
    const inside = await api.create({ name: "Deep Oak", parent: folder.id });
    const view = await loaded();
    const check = view.probe.current.checkDuplicatePlaylistName;
    expect(check("deep oak")).toBe(true);
    expect(check("DEEP OAK", String(inside.id))).toBe(false);
    expect(check("Pine")).toBe(false);
  });
});
