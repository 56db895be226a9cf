import type { Playlist } from "@/services";
import { inFamily, UserFamily } from "@/services/cacheKeys";
import type { PlaylistNode } from "./tree";

export type PlaylistModal =
  { type: "create"; mode: "playlist" | "folder"; assetId?: string } | { type: "rename" | "delete"; target: Playlist };

/** The list as the sidebar, the tiles and the name dialog read it. */
export interface PlaylistList {
  playlists: PlaylistNode[];
  loading: boolean;
  error: string | null;
  lastUsedPlaylist: Playlist | null;
  /** Assets put into a new playlist whose tiles have not shown their "Added" badge yet. */
  recentlyAddedAssets: ReadonlySet<string>;
  checkDuplicatePlaylistName: (name: string, excludedId?: string) => boolean;
}

/** The operations; the same functions for the provider's whole life. */
export interface PlaylistActions {
  handleCreatePlaylist: (name: string, isFolder?: boolean, assetId?: string) => Promise<void>;
  handleRenamePlaylist: (name: string, target: Playlist) => Promise<void>;
  handleDeletePlaylist: (id: string) => Promise<void>;
  handleAddAssetToPlaylist: (playlistId: string, assetId: string) => Promise<void>;
  handleRemoveAssetFromPlaylist: (playlistId: string, assetId: string) => Promise<void>;
  clearRecentlyAddedAsset: (assetId: string) => void;
}

/** Which name dialog is asked for, and whether it is open. */
export interface PlaylistDialog {
  activeModal: PlaylistModal | null;
  setActiveModal: (modal: PlaylistModal | null) => void;
  isPlaylistModalOpen: boolean;
  setIsPlaylistModalOpen: (open: boolean) => void;
}

/** The name dialog's two setters: what the controls that only open the dialog need. */
export type PlaylistDialogSetters = Pick<PlaylistDialog, "setActiveModal" | "setIsPlaylistModalOpen">;

/** Whether `key` is the request-cache key of a page of that playlist (any user: ids are unique). */
export const isPlaylistPageKey = (key: unknown, playlistId: string): boolean =>
  inFamily(key, UserFamily.playlist) && (key as unknown[])[2] === playlistId;
