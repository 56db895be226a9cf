// The playlist provider's contexts: the list, the operations, the name dialog and its setters apart,
// so a component that only opens the dialog or calls an operation re-renders neither with the list
// nor when the dialog opens.
// Outside the provider each gives an inert value: no playlists, operations that do nothing.
import { createContext, useContext } from "react";
import type { PlaylistActions, PlaylistDialog, PlaylistDialogSetters, PlaylistList } from "./types";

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

export const PlaylistDialogSettersContext = createContext<PlaylistDialogSetters>({
  setActiveModal: () => undefined,
  setIsPlaylistModalOpen: () => undefined,
});

export const usePlaylists = () => useContext(PlaylistListContext);
export const usePlaylistActions = () => useContext(PlaylistActionsContext);
export const usePlaylistDialog = () => useContext(PlaylistDialogContext);
/** The dialog's setters; their value never changes, so a caller never re-renders through them. */
export const usePlaylistDialogSetters = () => useContext(PlaylistDialogSettersContext);
