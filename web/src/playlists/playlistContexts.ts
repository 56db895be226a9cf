// The playlist provider's three contexts: the list, the operations and the name dialog apart, so a
// component that only opens the dialog or calls an operation does not re-render with the list.
// Outside the provider each gives an inert value: no playlists, operations that do nothing.
import { createContext, useContext } from "react";
import type { PlaylistActions, PlaylistDialog, PlaylistList } from "./types";

const nothing = async () => undefined;

export const PlaylistListContext = createContext<PlaylistList>({
  playlists: [],
  loading: true,
  error: null,
  lastUsedPlaylist: null,
  recentlyAddedAssets: new Set(),
  checkDuplicatePlaylistName: () => false,
});

export const PlaylistActionsContext = createContext<PlaylistActions>({
  handleCreatePlaylist: nothing,
  handleRenamePlaylist: nothing,
  handleDeletePlaylist: nothing,
  handleAddAssetToPlaylist: nothing,
  handleRemoveAssetFromPlaylist: nothing,
  clearRecentlyAddedAsset: () => undefined,
});

export const PlaylistDialogContext = createContext<PlaylistDialog>({
  activeModal: null,
  setActiveModal: () => undefined,
  isPlaylistModalOpen: false,
  setIsPlaylistModalOpen: () => undefined,
});

export const usePlaylists = () => useContext(PlaylistListContext);
export const usePlaylistActions = () => useContext(PlaylistActionsContext);
export const usePlaylistDialog = () => useContext(PlaylistDialogContext);
