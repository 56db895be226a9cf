// The card of one catalogue asset in every grid and row.
import { memo, useEffect, useRef, type MouseEvent } from "react";
import { useLocation, useNavigate } from "react-router";
import { DownloadButton, triplanarApplies } from "@/export/DownloadButton";
import { queueItemId, useQueueItem } from "@/downloads/DownloadQueueProvider";
import { CopyButton } from "@/export/CopyButton";
import { SendButton } from "@/export/SendButton";
import { useAssetExport } from "@/export/useAssetExport";
import { useDragOut } from "@/export/useDragOut";
import { useContainerWidth } from "@/ui/useContainerWidth";
import { usePlaylistActions, usePlaylistDialogSetters, usePlaylists } from "@/playlists/PlaylistProvider";
import type { Asset } from "@/services";
import { useStore } from "@/state/store";
import { useCardSize, useIsSelectedAsset, useSetDetailsAsset, useSetSelectedAsset } from "@/state/viewState";
import { CircleCheckIcon, CornersIcon } from "@/ui/browseIcons";
import { useContextMenu } from "@/ui/menu/ContextMenuProvider";
import { httpUrl } from "@/ui/safeUrl";
import { AssetType } from "@/vocabulary";
import { useFavourites, useReloadDownloadLists } from "./favourites";
import { FavouriteButton } from "./FavouriteButton";
import { currentPlaylistId, tileMenuItems } from "./menuItems";
import { showInFileBrowser } from "@/export/showInFileBrowser";
import { isDraggable, isSendable, isSpecialTexture, previewImages } from "@/services/assetTraits";
import { useBadge } from "./useBadge";
import { useOsName } from "./useOsName";

export const SHADERBALL = "/shaderball.png";
const SELECTION_DELAY_MS = 100;

export interface AssetTileProps {
  asset: Asset;
  onUpdate?: () => void;
  preload?: boolean;
}

/** The picture of a card: the first preview at card size 3 and up, else the thumbnail. */
export function tilePicture(asset: Asset, cardSize: number): string {
  const preview = cardSize >= 3 ? previewImages(asset.images)[0] : undefined;
  return httpUrl(preview?.path) ?? httpUrl(asset.thumbnailImage?.path) ?? SHADERBALL;
}

function AssetTileCard({ asset, onUpdate, preload = false }: AssetTileProps) {
  const location = useLocation();
  const navigate = useNavigate();
  const { state: store } = useStore();
  const cardSize = useCardSize();
  const setSelectedAsset = useSetSelectedAsset();
  const setDetailsAsset = useSetDetailsAsset();
  const { openMenu } = useContextMenu();
  const playlists = usePlaylists();
  const playlistActions = usePlaylistActions();
  const playlistDialog = usePlaylistDialogSetters();
  const { map: favourites } = useFavourites();
  const reloadDownloadLists = useReloadDownloadLists();
  const osName = useOsName();
  const { badge, show: showBadge } = useBadge();
  const { ref: cardRef, width } = useContainerWidth<HTMLDivElement>();
  const selectionTimer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  const imageRef = useRef<HTMLImageElement>(null);

  const exportItem = useQueueItem("exportQueue", queueItemId(asset));
  const installed = exportItem !== undefined;
  const libraryFolder = store.details?.userAssetsPath || store.details?.defaultUserAssetsPath;
  const dcc = store.preferences?.dcc;
  const specialTexture = isSpecialTexture(asset);
  const sendable = isSendable(dcc);
  const exportInputs = {
    asset,
    userPreferences: store.preferences,
    userAssetsFolder: libraryFolder,
    exportQueueItem: exportItem,
  };
  const mainExport = useAssetExport(exportInputs);
  const copyExport = useAssetExport(exportInputs);
  const sendExport = useAssetExport(exportInputs);
  const draggable = isDraggable(asset.assetType, dcc, libraryFolder);
  const onDragStart = useDragOut({ draggable, exportItem, dcc, record: mainExport });
  const selected = useIsSelectedAsset(asset.id);
  const favourite = !!favourites[asset.id];
  const tags = Array.isArray(asset.tags) ? asset.tags : [];

  useEffect(() => () => clearTimeout(selectionTimer.current), []);

  const { recentlyAddedAssets } = playlists;
  const { clearRecentlyAddedAsset } = playlistActions;
  useEffect(() => {
    if (!recentlyAddedAssets.has(asset.id)) return;
    showBadge("Added");
    clearRecentlyAddedAsset(asset.id);
  }, [recentlyAddedAssets, clearRecentlyAddedAsset, asset.id, showBadge]);

  const onClick = (event: MouseEvent) => {
    event.stopPropagation();
    setSelectedAsset(asset);
    clearTimeout(selectionTimer.current);
    selectionTimer.current = setTimeout(() => void mainExport.sendSelection(), SELECTION_DELAY_MS);
  };

  const onDoubleClick = (event: MouseEvent) => {
    event.stopPropagation();
    setDetailsAsset(asset);
  };

  const onContextMenu = (event: MouseEvent) => {
    const playlistId = currentPlaylistId(location.pathname, location.search);
    const items = tileMenuItems({
      asset,
      exportItem,
      sendable,
      specialTexture,
      triplanar: triplanarApplies(asset.assetType, dcc),
      osName,
      pathname: location.pathname,
      search: location.search,
      playlists: playlists.playlists,
      lastUsedPlaylist: playlists.lastUsedPlaylist,
      actions: {
        copyPath: () => void copyExport.exportHandler({ forceCopy: true }),
        mainExport: () => void mainExport.exportHandler(),
        sendAsset: () => void sendExport.exportHandler({ forceSend: true, tags }),
        sendWithTriplanar: () => void mainExport.exportHandler({ triplanar: true }),
        showInFileBrowser: (path) => void showInFileBrowser(path),
        seeDetails: () => setDetailsAsset(asset),
        goToCollection: (collectionId) =>
          navigate(`/collections/single?${new URLSearchParams({ collectionId }).toString()}`),
        createPlaylist: () => {
          playlistDialog.setActiveModal({ type: "create", mode: "playlist", assetId: asset.id });
          playlistDialog.setIsPlaylistModalOpen(true);
        },
        addToPlaylist: (id) => {
          void playlistActions.handleAddAssetToPlaylist(id, asset.id);
          showBadge("Added");
        },
        removeFromPlaylist: () =>
          void playlistActions.handleRemoveAssetFromPlaylist(playlistId ?? "", asset.id).then(() => {
            showBadge("Removed");
            onUpdate?.();
          }),
      },
    });
    if (items.length === 0) return;
    event.preventDefault();
    openMenu(event.clientX + window.scrollX, event.clientY + window.scrollY, items, { fixed: false });
  };

  const zoom = asset.assetType === AssetType.MATERIAL;
  const controls = (
    <div className="flex items-center gap-1" data-testid="tile-controls">
      {installed && asset.assetType === AssetType.MODEL && (
        <CopyButton asset={asset} copyHandler={copyExport} iconOnly />
      )}
      <DownloadButton asset={asset} iconButton exportHandler={mainExport} onDownloadComplete={reloadDownloadLists} />
      {installed && (asset.assetType === AssetType.HDRI || specialTexture) && sendable && (
        <SendButton asset={asset} sendHandler={sendExport} iconOnly message={{ tags }} />
      )}
    </div>
  );

  return (
    <div
      ref={cardRef}
      role="gridcell"
      aria-selected={selected}
      aria-label={asset.name}
      data-testid="asset-tile"
      data-asset-tile
      className={`group relative flex flex-col overflow-hidden rounded-lg bg-gray-900 ${
        selected ? "border border-gray-500 outline-3 outline-gray-600" : "border border-gray-850 shadow-md"
      }`}
      onClick={onClick}
      onDoubleClick={onDoubleClick}
      onContextMenu={onContextMenu}
      draggable={draggable}
      onDragStart={onDragStart}
    >
      <div className="relative aspect-square overflow-hidden">
        <img
          ref={imageRef}
          src={tilePicture(asset, cardSize)}
          alt={asset.name}
          width={380}
          height={380}
          loading={preload ? "eager" : "lazy"}
          draggable={false}
          onLoad={(event) => (event.currentTarget.style.opacity = "1")}
          className={`h-full w-full object-cover opacity-0 ${zoom ? "origin-top transition-transform duration-100 ease-linear group-hover:scale-200" : ""}`}
        />
        {badge && (
          <div
            className="absolute inset-0 flex items-center justify-center bg-black/20 transition-opacity duration-200"
            style={{ opacity: badge.fading ? 0 : 1 }}
          >
            <span className="rounded bg-blue-600 px-2 py-0.5 text-label-sm text-white">{badge.text}</span>
          </div>
        )}
        {/* The details button keeps its place while hidden, so the heart never moves under the pointer. */}
        <div className="absolute inset-x-0 top-0 flex items-start justify-between p-1">
          {width >= 120 ? (
            <button
              type="button"
              aria-label="Details"
              className="invisible rounded-md bg-black/40 p-[7px] text-white group-hover:visible"
              onClick={(event) => {
                event.stopPropagation();
                setDetailsAsset(asset);
              }}
              onDoubleClick={(event) => event.stopPropagation()}
            >
              <CornersIcon />
            </button>
          ) : (
            <span />
          )}
          {width >= 100 && <FavouriteButton asset={asset} className={favourite ? "" : "hidden group-hover:block"} />}
        </div>
      </div>
      <div className="flex flex-col gap-1 px-2 py-2">
        <span className="truncate text-label-md text-gray-100 group-hover:text-white">{asset.name}</span>
        <div className="flex h-7 items-center justify-between gap-1">
          <span className="truncate text-label-sm text-gray-500 uppercase">{asset.assetType}</span>
          {asset.uploaded &&
            (installed ? (
              <>
                <CircleCheckIcon className="text-green-600 group-hover:hidden" aria-label="Installed" />
                <div className="hidden group-hover:block">{controls}</div>
              </>
            ) : (
              controls
            ))}
        </div>
      </div>
    </div>
  );
}

export const AssetTile = memo(AssetTileCard);
