// The user's playlists; this first form is the inert value that usePlaylists gives outside it.
import type { ReactNode } from "react";
import type { Playlist } from "@/services";

export function PlaylistProvider({ children }: { userId?: string; token?: string; children?: ReactNode }) {
  return <>{children}</>;
}

export function PlaylistsPanel(_props: { hideRoot?: boolean }) {
  return null;
}

// Inert form of the accessor until the real provider lands.
export type PlaylistModal =
  { type: "create"; mode: "playlist" | "folder"; assetId?: string } | { type: "rename" | "delete"; target: Playlist };

export interface PlaylistsValue {
  playlists: Array<Playlist & { children?: Playlist[] }>;
  lastUsedPlaylist: Playlist | null;
  setActiveModal: (modal: PlaylistModal | null) => void;
  setIsPlaylistModalOpen: (open: boolean) => void;
  handleAddAssetToPlaylist: (playlistId: string, assetId: string) => Promise<void>;
  handleRemoveAssetFromPlaylist: (playlistId: string, assetId: string) => Promise<void>;
  recentlyAddedAssets: ReadonlySet<string>;
  clearRecentlyAddedAsset: (assetId: string) => void;
}

const INERT_PLAYLISTS: PlaylistsValue = {
  playlists: [],
  lastUsedPlaylist: null,
  setActiveModal: () => undefined,
  setIsPlaylistModalOpen: () => undefined,
  handleAddAssetToPlaylist: async () => undefined,
  handleRemoveAssetFromPlaylist: async () => undefined,
  recentlyAddedAssets: new Set(),
  clearRecentlyAddedAsset: () => undefined,
};

export const usePlaylists = (): PlaylistsValue => INERT_PLAYLISTS;
