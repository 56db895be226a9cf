// The playlist list reducer, run over action lists: the order of list answers and renames.
import { INITIAL_LIST, playlistListReducer, type PlaylistListAction } from "@/playlists/listState";
import type { Playlist } from "@/services";

const record = (id: string, name: string, parent?: string): Playlist => ({
  id,
  name,
  version: 0,
  parent,
});
const answer = (ticket: number, ...records: Playlist[]): PlaylistListAction => ({
  type: "LIST_ANSWERED",
  ticket,
  records,
});
const rename = (id: string, name: string, requested: number): PlaylistListAction => ({
  type: "RENAMED",
  id,
  stored: record(id, name),
  requested,
});
const run = (actions: PlaylistListAction[]) => actions.reduce(playlistListReducer, INITIAL_LIST);
const namesOf = (actions: PlaylistListAction[]) => run(actions).flat.map((r) => r.name);

describe("playlist list order", () => {
  it.each<[string, PlaylistListAction[], string[]]>([
    ["shows an answer", [answer(1, record("a", "Oak"))], ["Oak"]],
    [
      "drops an answer older than the one shown",
      [answer(2, record("a", "New")), answer(1, record("a", "Old"))],
      ["New"],
    ],
    [
      "drops a second answer of the same request",
      [answer(1, record("a", "One")), answer(1, record("a", "Two"))],
      ["One"],
    ],
    [
      "lays a rename over an answer to a request made before it",
      [answer(1, record("a", "Oak")), rename("a", "Pine", 2), answer(2, record("a", "Oak"))],
      ["Pine"],
    ],
    [
      "takes an answer to a request made after the rename as it is",
      [answer(1, record("a", "Oak")), rename("a", "Pine", 1), answer(2, record("a", "Elm"))],
      ["Elm"],
    ],
    [
      "forgets a rename once a later request's answer is shown",
      [rename("a", "Pine", 1), answer(2, record("a", "Elm")), answer(3, record("a", "Ash"))],
      ["Ash"],
    ],
    [
      "renames in place and keeps the tree",
      [answer(1, record("f", "Folder"), record("a", "Oak", "f")), rename("a", "Pine", 1)],
      ["Folder", "Pine"],
    ],
  ])("%s", (_, actions, names) => {
    expect(namesOf(actions)).toEqual(names);
  });

  it("nests the shown records as a tree", () => {
    const state = run([answer(1, record("a", "Inside", "f"), record("f", "Folder"))]);
    expect(state.playlists.map((n) => [n.name, n.children.map((c) => c.name)])).toEqual([["Folder", ["Inside"]]]);
    expect(state.flat.map((r) => r.name)).toEqual(["Folder", "Inside"]);
  });
});

describe("playlist list records", () => {
  it("remembers the playlist an asset went into and the tiles owed a badge", () => {
    const oak = record("a", "Oak");
    let state = run([answer(1, oak), { type: "CREATED_WITH_ASSET", playlist: oak, assetId: "x" }]);
    expect(state.lastUsedPlaylist).toEqual(oak);
    expect([...state.recentlyAddedAssets]).toEqual(["x"]);
    state = playlistListReducer(state, { type: "BADGE_SHOWN", assetId: "x" });
    expect(state.recentlyAddedAssets.size).toBe(0);
    expect(playlistListReducer(state, { type: "BADGE_SHOWN", assetId: "x" })).toBe(state);
  });

  it("forgets the last used playlist when it is deleted, and only then", () => {
    const state = run([answer(1, record("a", "Oak"), record("b", "Pine")), { type: "ASSET_ADDED", playlistId: "a" }]);
    expect(state.lastUsedPlaylist?.name).toBe("Oak");
    expect(playlistListReducer(state, { type: "DELETED", id: "b" }).lastUsedPlaylist?.name).toBe("Oak");
    expect(playlistListReducer(state, { type: "DELETED", id: "a" }).lastUsedPlaylist).toBeNull();
  });

  it("starts loading with the error cleared and keeps a failure's text", () => {
    const failed = run([{ type: "LOAD_FAILED", error: "Failed to fetch playlists" }, { type: "LOAD_ENDED" }]);
    expect([failed.loading, failed.error]).toEqual([false, "Failed to fetch playlists"]);
    const again = playlistListReducer(failed, { type: "LOAD_STARTED" });
    expect([again.loading, again.error]).toEqual([true, null]);
  });
});
