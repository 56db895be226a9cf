// The playlist list as one reducer: the records (flat and as a tree), loading and error, the last
// playlist an asset went into, the assets whose tiles still owe an "Added" badge, and the order of
// list answers. List requests and renames overlap: the newest list request's answer wins, and a
// list asked for before a rename was stored still shows the renamed record.
import type { Playlist } from "@/services";
import { buildPlaylistTree, flattenPlaylists, storedRecord, type PlaylistNode } from "./tree";

interface Rename {
  record: Playlist;
  /** The last list request that may not reflect the rename. */
  notIn: number;
}

export interface PlaylistListState {
  playlists: PlaylistNode[];
  /** The tree's records, depth-first with each parent before its children. */
  flat: Playlist[];
  loading: boolean;
  error: string | null;
  lastUsedPlaylist: Playlist | null;
  recentlyAddedAssets: ReadonlySet<string>;
  /** The list request whose answer is shown. */
  shownTicket: number;
  renamed: ReadonlyMap<string, Rename>;
}

export type PlaylistListAction =
  | { type: "LOAD_STARTED" }
  | { type: "LOAD_FAILED"; error: string }
  | { type: "LOAD_ENDED" }
  /** `ticket` numbers list requests in the order they went out, from 1. */
  | { type: "LIST_ANSWERED"; ticket: number; records: Playlist[] }
  /** `requested` is the ticket of the last list request that went out before the rename was stored. */
  | { type: "RENAMED"; id: string; stored: Playlist; requested: number }
  | { type: "FAILED"; error: string }
  | { type: "CREATED_WITH_ASSET"; playlist: Playlist; assetId: string }
  | { type: "ASSET_ADDED"; playlistId: string }
  | { type: "DELETED"; id: string }
  | { type: "BADGE_SHOWN"; assetId: string };

const NO_ASSETS: ReadonlySet<string> = new Set();

export const INITIAL_LIST: PlaylistListState = {
  playlists: [],
  flat: [],
  loading: true,
  error: null,
  lastUsedPlaylist: null,
  recentlyAddedAssets: NO_ASSETS,
  shownTicket: 0,
  renamed: new Map(),
};

const withRecords = (state: PlaylistListState, tree: PlaylistNode[]): PlaylistListState => ({
  ...state,
  playlists: tree,
  flat: flattenPlaylists(tree),
});

function answered(state: PlaylistListState, ticket: number, records: Playlist[]): PlaylistListState {
  if (ticket <= state.shownTicket) return state;
  const renamed = new Map([...state.renamed].filter(([, rename]) => ticket <= rename.notIn));
  const shown =
    renamed.size === 0 ? records : records.map((record) => renamed.get(String(record.id))?.record ?? record);
  return withRecords({ ...state, shownTicket: ticket, renamed }, buildPlaylistTree(shown));
}

function renamedTo(state: PlaylistListState, id: string, stored: Playlist, requested: number): PlaylistListState {
  const renamed = new Map(state.renamed).set(String(stored.id), { record: stored, notIn: requested });
  const flat = state.flat.map((record) => (record.id === id ? stored : record));
  return { ...state, renamed, flat, playlists: buildPlaylistTree(flat) };
}

export function playlistListReducer(state: PlaylistListState, action: PlaylistListAction): PlaylistListState {
  switch (action.type) {
    case "LOAD_STARTED":
      return { ...state, loading: true, error: null };
    case "LOAD_FAILED":
    case "FAILED":
      return { ...state, error: action.error };
    case "LOAD_ENDED":
      return { ...state, loading: false };
    case "LIST_ANSWERED":
      return answered(state, action.ticket, action.records);
    case "RENAMED":
      return renamedTo(state, action.id, action.stored, action.requested);
    case "CREATED_WITH_ASSET":
      return {
        ...state,
        lastUsedPlaylist: action.playlist,
        recentlyAddedAssets: new Set(state.recentlyAddedAssets).add(action.assetId),
      };
    case "ASSET_ADDED": {
      const record = state.playlists.find((node) => node.id === action.playlistId);
      return record ? { ...state, lastUsedPlaylist: storedRecord(record) } : state;
    }
    case "DELETED":
      return state.lastUsedPlaylist?.id === action.id ? { ...state, lastUsedPlaylist: null } : state;
    case "BADGE_SHOWN": {
      if (!state.recentlyAddedAssets.has(action.assetId)) return state;
      const recentlyAddedAssets = new Set(state.recentlyAddedAssets);
      recentlyAddedAssets.delete(action.assetId);
      return { ...state, recentlyAddedAssets };
    }
    default:
      // Only a caller outside the type system gets here; the state stays as it is.
      return state;
  }
}
