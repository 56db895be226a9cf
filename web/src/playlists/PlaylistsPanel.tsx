// The sidebar's playlist panel: a header that opens it and offers "+", then the top-level records.
import { useNavigationContext } from "@/navigation/NavigationProvider";
import { PlaylistIcon, PlusIcon } from "@/ui/icons";
import { PlaylistRow } from "./PlaylistRow";
import { usePlaylistDialogSetters, usePlaylists } from "./PlaylistProvider";

export function PlaylistsPanel({ hideRoot = false }: { hideRoot?: boolean }) {
  const { playlists } = usePlaylists();
  const { setActiveModal, setIsPlaylistModalOpen } = usePlaylistDialogSetters();
  const { playlistsOpen, isPlaylistsPath, toggleCategory } = useNavigationContext();

  return (
    <div className="flex flex-col">
      {!hideRoot && (
        <div
          className={`group flex h-9 items-center rounded text-label-md ${
            isPlaylistsPath ? "bg-gray-850 text-gray-0" : "text-gray-300 hover:bg-gray-850"
          }`}
        >
          <button
            type="button"
            aria-expanded={playlistsOpen}
            onClick={() => toggleCategory("playlists")}
            className="flex h-full min-w-0 flex-1 items-center gap-3 px-2 text-left"
          >
            <PlaylistIcon className="shrink-0" />
            My Playlists
          </button>
          <button
            type="button"
            aria-label="Create New Playlist"
            onClick={(event) => {
              event.stopPropagation();
              setActiveModal({ type: "create", mode: "playlist" });
              setIsPlaylistModalOpen(true);
            }}
            className="invisible mr-1 flex h-7 w-7 items-center justify-center rounded text-gray-300 hover:bg-gray-800 hover:text-gray-0 group-hover:visible focus-visible:visible"
          >
            <PlusIcon />
          </button>
        </div>
      )}
      {(playlistsOpen || hideRoot) && (
        <ul className={hideRoot ? "" : "pl-[25px]"}>
          {playlists.map((node, index) => (
            <PlaylistRow key={node.id ?? index} node={node} />
          ))}
        </ul>
      )}
    </div>
  );
}
