// The signed-in user's playlists as a tree, with the operations the sidebar, the name dialog, the
// playlist page and the asset tile call.
import { createContext, useCallback, useContext, useEffect, useMemo, useRef, useState, type ReactNode } from "react";
import { useLocation, useNavigate } from "react-router";
import { useSWRConfig } from "swr";
import {
  addAssetsToPlaylist,
  createPlaylist,
  deletePlaylist,
  fetchPlaylists,
  removeAssetFromPlaylist,
  updatePlaylist,
  type Playlist,
} from "@/services";
import { PlaylistListSequence } from "./listSequence";
import { buildPlaylistTree, flattenPlaylists, storedRecord, type PlaylistNode } from "./tree";
import { isPlaylistPageKey, type PlaylistModal, type PlaylistsValue } from "./types";

export type { PlaylistModal, PlaylistsValue } from "./types";

const nothing = async () => undefined;
const NO_ASSETS: ReadonlySet<string> = new Set();

const INERT: PlaylistsValue = {
  playlists: [],
  loading: true,
  error: null,
  activeModal: null,
  setActiveModal: () => undefined,
  isPlaylistModalOpen: false,
  setIsPlaylistModalOpen: () => undefined,
  lastUsedPlaylist: null,
  setLastUsedPlaylist: () => undefined,
  handleCreatePlaylist: nothing,
  handleRenamePlaylist: nothing,
  handleDeletePlaylist: nothing,
  handleAddAssetToPlaylist: nothing,
  handleRemoveAssetFromPlaylist: nothing,
  checkDuplicatePlaylistName: () => false,
  recentlyAddedAssets: NO_ASSETS,
  clearRecentlyAddedAsset: () => undefined,
};

const PlaylistContext = createContext<PlaylistsValue>(INERT);

/** The provider's value; outside it, an inert one (no playlists, operations that do nothing). */
export const usePlaylists = () => useContext(PlaylistContext);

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
  const navigate = useNavigate();
  const location = useLocation();
  const { mutate } = useSWRConfig();
  const [flat, setFlat] = useState<Playlist[]>([]);
  const [playlists, setPlaylists] = useState<PlaylistNode[]>([]);
  const [loading, setLoading] = useState(true);
  const [error, setError] = useState<string | null>(null);
  const [activeModal, setActiveModal] = useState<PlaylistModal | null>(null);
  const [isPlaylistModalOpen, setIsPlaylistModalOpen] = useState(false);
  const [lastUsedPlaylist, setLastUsedPlaylist] = useState<Playlist | null>(null);
  const [recentlyAddedAssets, setRecentlyAddedAssets] = useState<ReadonlySet<string>>(NO_ASSETS);

  // Overlapping list requests and renames: an answer older than the tree is dropped.
  const [sequence] = useState(() => new PlaylistListSequence());
  const latest = useRef({ userId, token, pathname: location.pathname, search: location.search });
  latest.current = { userId, token, pathname: location.pathname, search: location.search };
  const playlistsRef = useRef(playlists);
  playlistsRef.current = playlists;
  const flatRef = useRef(flat);
  flatRef.current = flat;

  const showTree = useCallback((tree: PlaylistNode[]) => {
    setPlaylists(tree);
    setFlat(flattenPlaylists(tree));
  }, []);

  const reload = useCallback(
    async (user: string, accessToken: string) => {
      const ticket = sequence.begin();
      const records = await fetchPlaylists(user, accessToken);
      const shown = sequence.accept(ticket, Array.isArray(records) ? records : []);
      if (shown) showTree(buildPlaylistTree(shown));
    },
    [sequence, showTree],
  );

  useEffect(() => {
    if (!userId || !token) {
      setLoading(false);
      return;
    }
    let current = true;
    setLoading(true);
    setError(null);
    reload(userId, token)
      .catch((failure: unknown) => {
        if (current) setError(messageOf(failure));
      })
      .finally(() => {
        if (current) setLoading(false);
      });
    return () => {
      current = false;
    };
  }, [userId, token, reload]);

  const revalidatePages = useCallback(
    (playlistId: string) => mutate((key) => isPlaylistPageKey(key, playlistId)),
    [mutate],
  );

  const handleCreatePlaylist = useCallback(
    async (name: string, isFolder = false, assetId?: string) => {
      const { userId: user, token: accessToken } = latest.current;
      if (!user || !accessToken) {
        setIsPlaylistModalOpen(false);
        return;
      }
      try {
        const created = await createPlaylist(user, { name, version: 0 }, accessToken);
        if (assetId && !isFolder) {
          try {
            await addAssetsToPlaylist(user, String(created.id), [assetId], accessToken);
            setLastUsedPlaylist(created);
            setRecentlyAddedAssets((old) => new Set(old).add(assetId));
          } catch (failure) {
            // The playlist exists all the same: record the failure and still show the new list.
            console.error("Failed to create playlist:", failure);
            setError("Could not create playlist");
          }
        }
        await reload(user, accessToken);
      } catch (failure) {
        console.error("Failed to create playlist:", failure);
        setError("Could not create playlist");
      } finally {
        setIsPlaylistModalOpen(false);
      }
    },
    [reload],
  );

  const handleRenamePlaylist = useCallback(
    async (name: string, target: Playlist) => {
      const { userId: user, token: accessToken } = latest.current;
      if (!user || !accessToken || !target?.id) {
        setIsPlaylistModalOpen(false);
        return;
      }
      try {
        const id = target.id;
        const stored = await updatePlaylist(user, id, { ...storedRecord(target), name }, accessToken);
        // List requests still under way may not hold the new name; their answers get it laid over.
        sequence.rename(stored);
        const next = flatRef.current.map((record) => (record.id === id ? stored : record));
        flatRef.current = next;
        setFlat(next);
        setPlaylists(buildPlaylistTree(next));
      } catch (failure) {
        console.error("Failed to rename playlist:", failure);
        setError("Could not rename playlist");
      } finally {
        setIsPlaylistModalOpen(false);
      }
    },
    [sequence],
  );

  const handleDeletePlaylist = useCallback(
    async (id: string) => {
      const { userId: user, token: accessToken } = latest.current;
      if (!user || !accessToken) {
        setIsPlaylistModalOpen(false);
        return;
      }
      try {
        await deletePlaylist(user, id, accessToken);
        setLastUsedPlaylist((last) => (last?.id === id ? null : last));
        const { pathname, search } = latest.current;
        if (pathname === "/playlists" && new URLSearchParams(search).get("id") === id) {
          navigate("/", { replace: true });
        }
        await reload(user, accessToken);
      } catch (failure) {
        console.error("Failed to delete playlist:", failure);
        setError("Could not delete playlist");
      } finally {
        setIsPlaylistModalOpen(false);
      }
    },
    [navigate, reload],
  );

  const handleAddAssetToPlaylist = useCallback(
    async (playlistId: string, assetId: string) => {
      const { userId: user, token: accessToken } = latest.current;
      if (!user || !accessToken || !playlistId || !assetId) return;
      try {
        await addAssetsToPlaylist(user, playlistId, [assetId], accessToken);
        const record = playlistsRef.current.find((node) => node.id === playlistId);
        if (record) setLastUsedPlaylist(storedRecord(record));
        await revalidatePages(playlistId);
      } catch (failure) {
        console.error("Failed to add asset to playlist:", failure);
        setError("Could not add asset to playlist");
      }
    },
    [revalidatePages],
  );

  const handleRemoveAssetFromPlaylist = useCallback(
    async (playlistId: string, assetId: string) => {
      const { userId: user, token: accessToken } = latest.current;
      if (!user || !accessToken || !playlistId || !assetId) return;
      try {
        await removeAssetFromPlaylist(user, playlistId, assetId, accessToken);
        await revalidatePages(playlistId);
      } catch (failure) {
        console.error("Failed to remove asset from playlist:", failure);
        setError("Could not remove asset from playlist");
      }
    },
    [revalidatePages],
  );

  const checkDuplicatePlaylistName = useCallback(
    (name: string, excludedId?: string) => {
      const wanted = name.toLowerCase();
      return flat.some((record) => record.id !== excludedId && String(record.name).toLowerCase() === wanted);
    },
    [flat],
  );

  const clearRecentlyAddedAsset = useCallback((assetId: string) => {
    setRecentlyAddedAssets((old) => {
      if (!old.has(assetId)) return old;
      const next = new Set(old);
      next.delete(assetId);
      return next;
    });
  }, []);

  const value = useMemo<PlaylistsValue>(
    () => ({
      playlists,
      loading,
      error,
      activeModal,
      setActiveModal,
      isPlaylistModalOpen,
      setIsPlaylistModalOpen,
      lastUsedPlaylist,
      setLastUsedPlaylist,
      handleCreatePlaylist,
      handleRenamePlaylist,
      handleDeletePlaylist,
      handleAddAssetToPlaylist,
      handleRemoveAssetFromPlaylist,
      checkDuplicatePlaylistName,
      recentlyAddedAssets,
      clearRecentlyAddedAsset,
    }),
    [
      playlists,
      loading,
      error,
      activeModal,
      isPlaylistModalOpen,
      lastUsedPlaylist,
      handleCreatePlaylist,
      handleRenamePlaylist,
      handleDeletePlaylist,
      handleAddAssetToPlaylist,
      handleRemoveAssetFromPlaylist,
      checkDuplicatePlaylistName,
      recentlyAddedAssets,
      clearRecentlyAddedAsset,
    ],
  );

  return <PlaylistContext.Provider value={value}>{children}</PlaylistContext.Provider>;
}
