// The row of controls under the details panel: Copy for models, the download button, Send for
// HDRIs and special textures, then the favourite heart and the reveal button.
import { DownloadButton } from "@/export/DownloadButton";
import { useQueueItem } from "@/downloads/DownloadQueueProvider";
import { queueItemId } from "@/downloads/queueState";
import type { Asset } from "@/services";
import { useStore } from "@/state/store";
import { FavouriteButton } from "@/tiles/FavouriteButton";
import { isSendable, isSpecialTexture } from "@/services/assetTraits";
import { RevealFolderIcon } from "@/ui/transferIcons";
import { AssetType } from "@/vocabulary";
import { CopyButton } from "@/export/CopyButton";
import { SendButton } from "@/export/SendButton";
import { showInFileBrowser } from "@/export/showInFileBrowser";
import { useExportRecords } from "@/export/useExportRecords";

export function DetailsActionBar({ asset }: { asset: Asset }) {
  // The details panel uses the chosen library folder only, without the default one.
  const { state: store } = useStore();
  const { main, copy, send, exportQueueItem, preferences } = useExportRecords(asset, store.details?.userAssetsPath);
  if (asset.uploaded !== true) return null;
  const installed = exportQueueItem !== undefined;
  const tags = Array.isArray(asset.tags) ? asset.tags : [];
  const offersSend =
    installed && (asset.assetType === AssetType.HDRI || isSpecialTexture(asset)) && isSendable(preferences?.dcc);
  return (
    <div className="flex items-center gap-2" data-testid="details-action-bar">
      {installed && asset.assetType === AssetType.MODEL && <CopyButton asset={asset} copyHandler={copy} />}
      <DownloadButton key={asset.id} asset={asset} exportHandler={main} />
      {offersSend && <SendButton asset={asset} sendHandler={send} message={{ tags }} />}
      <div className="ml-auto flex items-center gap-1">
        <FavouriteButton asset={asset} />
        {installed && <ShowInFileBrowserButton asset={asset} />}
      </div>
    </div>
  );
}

export function ShowInFileBrowserButton({ asset, className = "" }: { asset: Asset; className?: string }) {
  const exportQueueItem = useQueueItem("exportQueue", queueItemId(asset));
  if (!exportQueueItem) return null;
  return (
    <button
      type="button"
      aria-label="Show in File Browser"
      className={`inline-flex h-9 w-9 items-center justify-center rounded-md text-gray-300 hover:text-white ${className}`}
      onClick={() => {
        const contents = exportQueueItem.contents;
        if (!contents?.length) return;
        console.log("file contents", contents);
        void showInFileBrowser(contents[0].filePath);
      }}
    >
      <RevealFolderIcon />
    </button>
  );
}
