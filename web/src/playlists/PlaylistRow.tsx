import { useState, type MouseEvent } from "react";
import { Link, useLocation, useSearchParams } from "react-router";
import { ChevronDownIcon, ChevronRightIcon, FolderIcon, PlaylistIcon } from "@/ui/icons";
import { useContextMenu } from "@/ui/menu/ContextMenuProvider";
import { TruncatedText } from "@/ui/TruncatedText";
import { usePlaylistDialogSetters } from "./PlaylistProvider";
import type { PlaylistNode } from "./tree";

export const playlistHref = (id: string) => `/playlists?id=${encodeURIComponent(id)}`;

const ROW = "flex h-9 w-full items-center gap-3 rounded px-2 text-label-md";

/** One record of the sidebar's playlist tree: a folder when it has children, else a playlist link. */
export function PlaylistRow({ node }: { node: PlaylistNode }) {
  const [open, setOpen] = useState(false);
  const location = useLocation();
  const [params] = useSearchParams();
  const { openMenu } = useContextMenu();
  const { setActiveModal, setIsPlaylistModalOpen } = usePlaylistDialogSetters();

  if (node.children.length > 0) {
    return (
      <li>
        <button
          type="button"
          aria-expanded={open}
          onClick={() => setOpen((value) => !value)}
          className={`${ROW} text-gray-300 hover:bg-gray-850`}
        >
          <FolderIcon className="shrink-0" />
          <TruncatedText text={String(node.name)} className="min-w-0 flex-1 text-left" />
          {open ? <ChevronDownIcon className="shrink-0" /> : <ChevronRightIcon className="shrink-0" />}
        </button>
        {open && (
          <ul className="pl-[25px]">
            {node.children.map((child, index) => (
              <PlaylistRow key={child.id ?? index} node={child} />
            ))}
          </ul>
        )}
      </li>
    );
  }

  const id = String(node.id ?? "");
  const current = location.pathname === "/playlists" && params.get("id") === id;
  const ask = (type: "rename" | "delete") => {
    setActiveModal({ type, target: node });
    setIsPlaylistModalOpen(true);
  };
  const onContextMenu = (event: MouseEvent) => {
    event.preventDefault();
    openMenu(
      event.clientX,
      event.clientY,
      [
        { label: "Rename Playlist", action: () => ask("rename") },
        { label: "Delete Playlist", action: () => ask("delete") },
      ],
      { fixed: true },
    );
  };
  return (
    <li>
      <Link
        to={playlistHref(id)}
        onContextMenu={onContextMenu}
        aria-current={current ? "page" : undefined}
        className={`${ROW} ${current ? "bg-gray-850 text-gray-0" : "text-gray-300 hover:bg-gray-850"}`}
      >
        <PlaylistIcon className="shrink-0" />
        <TruncatedText text={String(node.name)} className="min-w-0 flex-1" />
      </Link>
    </li>
  );
}
