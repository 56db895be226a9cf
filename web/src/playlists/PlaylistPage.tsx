// The route "/playlists": the assets of one playlist, with its name and a menu to rename or delete it.
import { useEffect, useMemo, useRef, useState } from "react";
import { Navigate, useSearchParams } from "react-router";
import useSWR from "swr";
import { useAuth } from "@/auth/AuthProvider";
import { AssetListView } from "@/grids/AssetListView";
import { PageError, PageLoading } from "@/ui/PageViews";
import { fetchPlaylist, type Playlist } from "@/services";
import { DotsVerticalIcon } from "@/ui/icons";
import { useCloseOnOutsidePress } from "@/ui/useCloseOnOutsidePress";
import {
  PLAYLIST_REPEAT_MS,
  playlistAssets,
  playlistPageKey,
  playlistPageQuery,
  playlistPageRequest,
} from "./playlistAssets";
import { usePlaylistDialog, usePlaylistDialogSetters } from "./PlaylistProvider";

export function PlaylistPage() {
  const { authn } = useAuth();
  if (!authn) return <Navigate to="/" replace />;
  return <SignedInPlaylistPage />;
}

function SignedInPlaylistPage() {
  const { userId, accessToken } = useAuth();
  const [params] = useSearchParams();
  const query = playlistPageQuery(params);
  const { activeModal, isPlaylistModalOpen } = usePlaylistDialog();

  const key = userId && accessToken && query.id ? playlistPageKey(userId, query) : null;
  const { data, error, isLoading, mutate } = useSWR(
    key,
    () => fetchPlaylist(userId, query.id, accessToken, playlistPageRequest(query)),
    { dedupingInterval: PLAYLIST_REPEAT_MS },
  );

  // A rename made from the dialog shows here once the dialog closes.
  const wasOpen = useRef(isPlaylistModalOpen);
  useEffect(() => {
    if (wasOpen.current && !isPlaylistModalOpen && activeModal?.type === "rename") void mutate();
    wasOpen.current = isPlaylistModalOpen;
  }, [isPlaylistModalOpen, activeModal, mutate]);

  const { assetType, sort } = query;
  const assets = useMemo(() => playlistAssets(data, { assetType, sort }), [data, assetType, sort]);

  if (isLoading) return <PageLoading />;
  if (error) return <PageError />;
  if (!query.id || !data) return null;
  return (
    <AssetListView
      assets={assets}
      query={query}
      noResults={
        query.assetType
          ? {
              title: "No Assets Found",
              body: "No assets of this type found in your playlist. Try removing the filter or adding more assets to your playlist.",
            }
          : { title: "No Playlist Assets", body: "Add some assets to your playlist." }
      }
      // The service answers one record for page 0, so there is never a further page to ask for.
      onIntersect={() => undefined}
      onUpdate={() => void mutate()}
    >
      <PlaylistHeader record={data} />
    </AssetListView>
  );
}

function PlaylistHeader({ record }: { record: Playlist }) {
  const { setActiveModal, setIsPlaylistModalOpen } = usePlaylistDialogSetters();
  const [open, setOpen] = useState(false);
  const ref = useRef<HTMLDivElement>(null);
  useCloseOnOutsidePress(open, ref, () => setOpen(false));
  const ask = (type: "rename" | "delete") => {
    setOpen(false);
    setActiveModal({ type, target: record });
    setIsPlaylistModalOpen(true);
  };
  return (
    <div className="flex items-center gap-2">
      <h1 className="truncate text-display-sm font-semibold text-gray-0">{String(record.name)}</h1>
      <div ref={ref} className="relative">
        <button
          type="button"
          aria-label="Playlist menu"
          aria-haspopup="menu"
          aria-expanded={open}
          onClick={() => setOpen((value) => !value)}
          className="flex h-8 w-8 items-center justify-center rounded-md text-gray-300 hover:bg-gray-850 hover:text-gray-0"
        >
          <DotsVerticalIcon strokeWidth={3} />
        </button>
        {open && (
          <ul
            role="menu"
            className="absolute left-0 top-9 z-40 w-[208px] rounded-md border border-gray-800 bg-gray-900 py-1 shadow-lg"
          >
            {(["rename", "delete"] as const).map((type) => (
              <li key={type}>
                <button
                  type="button"
                  role="menuitem"
                  onClick={() => ask(type)}
                  className="w-full px-3 py-1.5 text-left text-label-md text-gray-100 hover:bg-gray-800"
                >
                  {type === "rename" ? "Rename Playlist" : "Delete Playlist"}
                </button>
              </li>
            ))}
          </ul>
        )}
      </div>
    </div>
  );
}
