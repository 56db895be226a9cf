// The three export records of one asset's tile (main, copy, send) over the same inputs: the
// store's preferences, the library folder (falling back to the default one) and the export item.
import { useDownloadQueue } from "@/downloads/DownloadQueueProvider";
import { findExportItem, queueItemId } from "@/downloads/queueState";
import { useStore } from "@/state/store";
import type { ExportableAsset } from "./exportMessages";
import { useAssetExport } from "./useAssetExport";

export function useTileExports(asset: ExportableAsset) {
  const { state: store } = useStore();
  const { state: queues } = useDownloadQueue();
  const libraryFolder = store.details?.userAssetsPath || store.details?.defaultUserAssetsPath || "";
  const exportQueueItem = findExportItem(queues, queueItemId(asset));
  const inputs = { asset, userPreferences: store.preferences, userAssetsFolder: libraryFolder, exportQueueItem };
  const main = useAssetExport(inputs);
  const copy = useAssetExport(inputs);
  const send = useAssetExport(inputs);
  return { main, copy, send, exportQueueItem, libraryFolder, preferences: store.preferences };
}
