// The items of an asset tile's context menu.
import type { QueueItem } from "@/downloads/DownloadQueueProvider";
import type { Asset } from "@/services";
import type { MenuItem } from "@/ui/menu/types";
import { AssetType, TEXTURE_LIKE_TYPES } from "@/vocabulary";

/** A playlist as the menu names it. */
export interface MenuPlaylist {
  id?: string;
  name: string;
}

export interface TileMenuActions {
  copyPath: () => void;
  mainExport: () => void;
  sendAsset: () => void;
  sendWithTriplanar: () => void;
  showInFileBrowser: (path: string) => void;
  seeDetails: () => void;
  goToCollection: (collectionId: string) => void;
  createPlaylist: () => void;
  addToPlaylist: (playlistId: string) => void;
  removeFromPlaylist: () => void;
}

export interface TileMenuInput {
  asset: Asset;
  exportItem: QueueItem | undefined;
  sendable: boolean;
  specialTexture: boolean;
  triplanar: boolean;
  osName: string;
  pathname: string;
  search: string;
  playlists: readonly MenuPlaylist[];
  lastUsedPlaylist: MenuPlaylist | null;
  actions: TileMenuActions;
}

/** The playlist whose page the tile stands on, if any. */
export function currentPlaylistId(pathname: string, search: string): string | undefined {
  if (pathname !== "/playlists") return undefined;
  return new URLSearchParams(search).get("id") || undefined;
}

const SEPARATOR: MenuItem = {
  content: <div className="my-1 h-px bg-gray-800" role="separator" />,
  closeOnClick: false,
};

export function tileMenuItems(input: TileMenuInput): MenuItem[] {
  const { asset, exportItem, actions } = input;
  const items: MenuItem[] = [];
  if (exportItem) {
    if (asset.assetType === AssetType.MODEL) items.push({ label: "Copy Path", action: actions.copyPath });
    const textureLike = (TEXTURE_LIKE_TYPES as readonly string[]).includes(asset.assetType);
    items.push({ label: textureLike ? "Copy Path" : "Send Asset", action: actions.mainExport });
    if ((asset.assetType === AssetType.HDRI || input.specialTexture) && input.sendable)
      items.push({ label: "Send Asset", action: actions.sendAsset });
    if (input.triplanar) items.push({ label: "Send with Triplanar", action: actions.sendWithTriplanar });
    items.push({
      label: `Show in ${input.osName === "macOS" ? "Finder" : "File Browser"}`,
      action: () => {
        const first = exportItem.contents?.[0];
        if (first) actions.showInFileBrowser(first.filePath);
      },
    });
  }
  items.push({ label: "See Details", action: actions.seeDetails });
  const firstCollection = Array.isArray(asset.assetCollections) ? asset.assetCollections[0] : undefined;
  if (firstCollection && !input.pathname.includes("/collections"))
    items.push({ label: "Go to Collection", action: () => actions.goToCollection(String(firstCollection.id)) });
  items.push(SEPARATOR);
  items.push({ label: "Create New Playlist", action: actions.createPlaylist });
  const onPlaylist = currentPlaylistId(input.pathname, input.search);
  const last = input.lastUsedPlaylist;
  if (last && last.id !== onPlaylist)
    items.push({ label: `Add to "${last.name}"`, action: () => actions.addToPlaylist(String(last.id)) });
  const others = input.playlists.filter((playlist) => !onPlaylist || playlist.id !== onPlaylist);
  if (others.length > 0)
    items.push({
      label: "Add to Playlist",
      submenu: others.map((playlist) => ({
        label: playlist.name,
        action: () => actions.addToPlaylist(String(playlist.id)),
      })),
    });
  if (onPlaylist) items.push({ label: "Remove from Playlist", action: actions.removeFromPlaylist });
  return items;
}
