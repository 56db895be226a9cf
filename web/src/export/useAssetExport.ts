// Inert form until the real asset export lands.
import type { Preferences } from "@/platform";
import type { QueueItem } from "@/downloads/DownloadQueueProvider";
import type { Asset } from "@/services";

export interface ExportOptions {
  forceCopy?: boolean;
  forceSend?: boolean;
  triplanar?: boolean;
  tags?: string[];
}

export interface AssetExportInputs {
  asset: Asset;
  userPreferences?: Partial<Preferences>;
  userAssetsFolder?: string;
  exportQueueItem?: QueueItem;
  notifyOnError?: boolean;
}

export interface ExportRecord {
  exportHandler: (options?: ExportOptions) => Promise<void>;
  exportPending: boolean;
  exportComplete: boolean;
  exportError: string | null;
  exportErrorDetails: unknown;
  sendAsset: (options?: ExportOptions) => Promise<void>;
  sendSelection: (options?: ExportOptions) => Promise<void>;
  doSendAssetAnalyticsEvent: (options?: ExportOptions) => void;
  isExporting: boolean;
}

const nothing = async () => undefined;

export function useAssetExport(_inputs: AssetExportInputs): ExportRecord {
  return {
    exportHandler: nothing,
    exportPending: false,
    exportComplete: false,
    exportError: null,
    exportErrorDetails: null,
    sendAsset: nothing,
    sendSelection: nothing,
    doSendAssetAnalyticsEvent: () => undefined,
    isExporting: false,
  };
}
