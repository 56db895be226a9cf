// The three export records of one asset's controls (main, copy, send) over the same inputs: the
// store's preferences, the given library folder and the asset's export item.
import { useQueueItem } from "@/downloads/DownloadQueueProvider";
import { queueItemId } from "@/downloads/queueState";
import { useStore } from "@/state/store";
import type { ExportableAsset } from "./exportMessages";
import { useAssetExport } from "./useAssetExport";

export function useExportRecords(asset: ExportableAsset, libraryFolder: string | undefined) {
  const { state: store } = useStore();
  const exportQueueItem = useQueueItem("exportQueue", queueItemId(asset));
  const inputs = { asset, userPreferences: store.preferences, userAssetsFolder: libraryFolder, exportQueueItem };
  const main = useAssetExport(inputs);
  const copy = useAssetExport(inputs);
  const send = useAssetExport(inputs);
  return { main, copy, send, exportQueueItem, preferences: store.preferences };
}
