import type { Playlist } from "@/services";
import { inFamily, UserFamily } from "@/services/cacheKeys";
import type { PlaylistNode } from "./tree";

export type PlaylistModal =
  { type: "create"; mode: "playlist" | "folder"; assetId?: string } | { type: "rename" | "delete"; target: Playlist };

export interface PlaylistsValue {
  playlists: PlaylistNode[];
  loading: boolean;
  error: string | null;
  activeModal: PlaylistModal | null;
  setActiveModal: (modal: PlaylistModal | null) => void;
  isPlaylistModalOpen: boolean;
  setIsPlaylistModalOpen: (open: boolean) => void;
  lastUsedPlaylist: Playlist | null;
  setLastUsedPlaylist: (playlist: Playlist | null) => void;
  handleCreatePlaylist: (name: string, isFolder?: boolean, assetId?: string) => Promise<void>;
  handleRenamePlaylist: (name: string, target: Playlist) => Promise<void>;
  handleDeletePlaylist: (id: string) => Promise<void>;
  handleAddAssetToPlaylist: (playlistId: string, assetId: string) => Promise<void>;
  handleRemoveAssetFromPlaylist: (playlistId: string, assetId: string) => Promise<void>;
  checkDuplicatePlaylistName: (name: string, excludedId?: string) => boolean;
  recentlyAddedAssets: ReadonlySet<string>;
  clearRecentlyAddedAsset: (assetId: string) => void;
}

/** Whether `key` is the request-cache key of a page of that playlist (any user: ids are unique). */
export const isPlaylistPageKey = (key: unknown, playlistId: string): boolean =>
  inFamily(key, UserFamily.playlist) && (key as unknown[])[2] === playlistId;
