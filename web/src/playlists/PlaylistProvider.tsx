// The signed-in user's playlists as a tree, with the operations the sidebar, the name dialog, the
// playlist page and the asset tile call, and the name dialog's state.
import { useCallback, useEffect, useMemo, useReducer, useRef, useState, type ReactNode } from "react";
import { fetchPlaylists } from "@/services";
import { INITIAL_LIST, playlistListReducer } from "./listState";
import {
  PlaylistActionsContext,
  PlaylistDialogContext,
  PlaylistDialogSettersContext,
  PlaylistListContext,
} from "./playlistContexts";
import type { PlaylistDialog, PlaylistDialogSetters, PlaylistList, PlaylistModal } from "./types";
import { usePlaylistOperations } from "./usePlaylistOperations";

export { usePlaylistActions, usePlaylistDialog, usePlaylistDialogSetters, usePlaylists } from "./playlistContexts";
export type { PlaylistActions, PlaylistDialog, PlaylistDialogSetters, PlaylistList, PlaylistModal } from "./types";

const messageOf = (error: unknown) => (error instanceof Error && error.message ? error.message : "Unknown error");

export function PlaylistProvider({
  userId,
  token,
  children,
}: {
  userId?: string;
  token?: string;
  children?: ReactNode;
}) {
  const [list, dispatch] = useReducer(playlistListReducer, INITIAL_LIST);
  const [activeModal, setActiveModal] = useState<PlaylistModal | null>(null);
  const [isPlaylistModalOpen, setIsPlaylistModalOpen] = useState(false);

  const listRequests = useRef(0);
  const reload = useCallback(async (user: string, accessToken: string) => {
    const ticket = ++listRequests.current;
    const records = await fetchPlaylists(user, accessToken);
    dispatch({ type: "LIST_ANSWERED", ticket, records: Array.isArray(records) ? records : [] });
  }, []);

  useEffect(() => {
    if (!userId || !token) {
      dispatch({ type: "LOAD_ENDED" });
      return;
    }
    let current = true;
    dispatch({ type: "LOAD_STARTED" });
    reload(userId, token)
      .catch((failure: unknown) => {
        if (current) dispatch({ type: "LOAD_FAILED", error: messageOf(failure) });
      })
      .finally(() => {
        if (current) dispatch({ type: "LOAD_ENDED" });
      });
    return () => {
      current = false;
    };
  }, [userId, token, reload]);

  const closeDialog = useCallback(() => setIsPlaylistModalOpen(false), []);
  const actions = usePlaylistOperations({ userId, token, dispatch, reload, listRequests, closeDialog });

  const { playlists, flat, loading, error, lastUsedPlaylist, recentlyAddedAssets } = list;
  const checkDuplicatePlaylistName = useCallback(
    (name: string, excludedId?: string) => {
      const wanted = name.toLowerCase();
      return flat.some((record) => record.id !== excludedId && String(record.name).toLowerCase() === wanted);
    },
    [flat],
  );
  const listValue = useMemo<PlaylistList>(
    () => ({ playlists, loading, error, lastUsedPlaylist, recentlyAddedAssets, checkDuplicatePlaylistName }),
    [playlists, loading, error, lastUsedPlaylist, recentlyAddedAssets, checkDuplicatePlaylistName],
  );
  // State setters are stable, so this value is made once.
  const dialogSetters = useMemo<PlaylistDialogSetters>(() => ({ setActiveModal, setIsPlaylistModalOpen }), []);
  const dialogValue = useMemo<PlaylistDialog>(
    () => ({ activeModal, setActiveModal, isPlaylistModalOpen, setIsPlaylistModalOpen }),
    [activeModal, isPlaylistModalOpen],
  );

  return (
    <PlaylistActionsContext.Provider value={actions}>
      <PlaylistDialogSettersContext.Provider value={dialogSetters}>
        <PlaylistDialogContext.Provider value={dialogValue}>
          <PlaylistListContext.Provider value={listValue}>{children}</PlaylistListContext.Provider>
        </PlaylistDialogContext.Provider>
      </PlaylistDialogSettersContext.Provider>
    </PlaylistActionsContext.Provider>
  );
}
