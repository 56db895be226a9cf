// The playlist operations against the customer service. Each runs only with a signed-in session;
// a failure is logged and becomes the list's error, and the operations answering the name dialog
// close it however they end.
import { useMemo, useRef, type Dispatch, type RefObject } from "react";
import { useLocation, useNavigate } from "react-router";
import { useSWRConfig } from "swr";
import {
  addAssetsToPlaylist,
  createPlaylist,
  deletePlaylist,
  removeAssetFromPlaylist,
  updatePlaylist,
  type Playlist,
} from "@/services";
import type { PlaylistListAction } from "./listState";
import { storedRecord } from "./tree";
import { isPlaylistPageKey, type PlaylistActions } from "./types";

interface Session {
  userId: string;
  token: string;
}

export interface OperationInputs {
  userId?: string;
  token?: string;
  dispatch: Dispatch<PlaylistListAction>;
  /** Asks for the list again and shows the answer unless a newer one is shown. */
  reload: (userId: string, token: string) => Promise<void>;
  /** How many list requests have gone out. */
  listRequests: RefObject<number>;
  closeDialog: () => void;
}

/** What an operation is called in its failure texts, and whether it answers the name dialog. */
interface Operation {
  name: string;
  answersDialog: boolean;
}

const CREATE: Operation = { name: "create playlist", answersDialog: true };
const RENAME: Operation = { name: "rename playlist", answersDialog: true };
const DELETE: Operation = { name: "delete playlist", answersDialog: true };
const ADD: Operation = { name: "add asset to playlist", answersDialog: false };
const REMOVE: Operation = { name: "remove asset from playlist", answersDialog: false };

export function usePlaylistOperations({
  userId,
  token,
  dispatch,
  reload,
  listRequests,
  closeDialog,
}: OperationInputs): PlaylistActions {
  const navigate = useNavigate();
  const location = useLocation();
  const { mutate } = useSWRConfig();
  // The operations stay the same functions; they read the session and location as they are when run.
  const latest = useRef({ userId, token, pathname: location.pathname, search: location.search, navigate, mutate });
  latest.current = { userId, token, pathname: location.pathname, search: location.search, navigate, mutate };

  return useMemo(() => {
    const fail = (operation: Operation, failure: unknown) => {
      console.error(`Failed to ${operation.name}:`, failure);
      dispatch({ type: "FAILED", error: `Could not ${operation.name}` });
    };

    /** Runs `work` with the session when there is one and `ready` holds. */
    const guarded = async (operation: Operation, ready: boolean, work: (session: Session) => Promise<void>) => {
      const { userId: user, token: accessToken } = latest.current;
      try {
        if (user && accessToken && ready) await work({ userId: user, token: accessToken });
      } catch (failure) {
        fail(operation, failure);
      } finally {
        if (operation.answersDialog) closeDialog();
      }
    };

    const revalidatePages = (playlistId: string) => latest.current.mutate((key) => isPlaylistPageKey(key, playlistId));

    return {
      handleCreatePlaylist: (name: string, isFolder = false, assetId?: string) =>
        guarded(CREATE, true, async (session) => {
          const created = await createPlaylist(session.userId, { name, version: 0 }, session.token);
          if (assetId && !isFolder) {
            try {
              await addAssetsToPlaylist(session.userId, String(created.id), [assetId], session.token);
              dispatch({ type: "CREATED_WITH_ASSET", playlist: created, assetId });
            } catch (failure) {
              // The playlist exists all the same: record the failure and still show the new list.
              fail(CREATE, failure);
            }
          }
          await reload(session.userId, session.token);
        }),

      handleRenamePlaylist: (name: string, target: Playlist) =>
        guarded(RENAME, Boolean(target?.id), async (session) => {
          const id = target.id!;
          const stored = await updatePlaylist(session.userId, id, { ...storedRecord(target), name }, session.token);
          // List requests still under way may not hold the new name; their answers get it laid over.
          dispatch({ type: "RENAMED", id, stored, requested: listRequests.current });
        }),

      handleDeletePlaylist: (id: string) =>
        guarded(DELETE, true, async (session) => {
          await deletePlaylist(session.userId, id, session.token);
          dispatch({ type: "DELETED", id });
          const { pathname, search, navigate: go } = latest.current;
          if (pathname === "/playlists" && new URLSearchParams(search).get("id") === id) go("/", { replace: true });
          await reload(session.userId, session.token);
        }),

      handleAddAssetToPlaylist: (playlistId: string, assetId: string) =>
        guarded(ADD, Boolean(playlistId && assetId), async (session) => {
          await addAssetsToPlaylist(session.userId, playlistId, [assetId], session.token);
          dispatch({ type: "ASSET_ADDED", playlistId });
          await revalidatePages(playlistId);
        }),

      handleRemoveAssetFromPlaylist: (playlistId: string, assetId: string) =>
        guarded(REMOVE, Boolean(playlistId && assetId), async (session) => {
          await removeAssetFromPlaylist(session.userId, playlistId, assetId, session.token);
          await revalidatePages(playlistId);
        }),

      clearRecentlyAddedAsset: (assetId: string) => dispatch({ type: "BADGE_SHOWN", assetId }),
    };
  }, [dispatch, reload, listRequests, closeDialog]);
}
