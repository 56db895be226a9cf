// One export record: copies an installed asset's main file path or sends its folder to the
// connector, with its progress flags, its failure notice and the selection message.
import { useCallback, useEffect, useRef, useState } from "react";
import { trackSendAsset } from "@/analytics/events";
import { useIsPluginConnected } from "@/connection/ConnectionProvider";
import { pickMainFile, preferredExtensionsFor } from "@/downloads/pickMainFile";
import type { QueueItem } from "@/downloads/queueState";
import { notifyCritical } from "@/notifications/notify";
import { checkFilePathsExist, sendMessage, writeClipboardText, type Preferences } from "@/platform";
import {
  exportMessage,
  exportRoute,
  isTextureLike,
  selectionMessage,
  type ExportableAsset,
  type ExportOptions,
} from "./exportMessages";

export type { ExportOptions } from "./exportMessages";

export const EXPORT_FEEDBACK_MS = 2000;
export const UNKNOWN_EXPORT_ERROR = "An unknown error occurred";

export interface AssetExportInputs {
  asset: ExportableAsset;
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

/** A failure found by the front end itself: its message is shown as the export's error. */
class ExportFailure extends Error {}

function useFlagTimer() {
  const timer = useRef<ReturnType<typeof setTimeout>>(undefined);
  useEffect(() => () => clearTimeout(timer.current), []);
  return useCallback((fn: () => void) => {
    clearTimeout(timer.current);
    timer.current = setTimeout(fn, EXPORT_FEEDBACK_MS);
  }, []);
}

export function useAssetExport({
  asset,
  userPreferences,
  userAssetsFolder,
  exportQueueItem,
  notifyOnError = true,
}: AssetExportInputs): ExportRecord {
  const [exportPending, setExportPending] = useState(false);
  const [exportComplete, setExportComplete] = useState(false);
  const [exportError, setExportError] = useState<string | null>(null);
  const [exportErrorDetails, setExportErrorDetails] = useState<unknown>(null);
  const isConnected = useIsPluginConnected();
  const laterClearComplete = useFlagTimer();
  const laterClearError = useFlagTimer();

  useEffect(() => {
    setExportPending(false);
    setExportComplete(false);
    setExportError(null);
    setExportErrorDetails(null);
  }, [asset]);

  const dcc = userPreferences?.dcc ?? "";
  const renderer = userPreferences?.renderer ?? "";
  const rootPath = exportQueueItem?.rootPath;
  const contents = exportQueueItem?.contents;

  const sendAsset = useCallback(
    async (options: ExportOptions = {}) => {
      if (!rootPath) throw new ExportFailure("Cannot find path to asset.");
      const args = exportMessage(asset, userPreferences, rootPath, options);
      console.log("message", args);
      await sendMessage(args);
    },
    [asset, userPreferences, rootPath],
  );

  const doSendAssetAnalyticsEvent = useCallback(
    (options: ExportOptions = {}) =>
      trackSendAsset({
        dcc,
        renderer,
        productCode: asset.productCode,
        assetCode: asset.assetCode,
        name: asset.name,
        isFree: asset.isFree,
        triplanar: options.triplanar ?? false,
      }),
    [asset, dcc, renderer],
  );

  const exportHandler = useCallback(
    async (options: ExportOptions = {}) => {
      setExportPending(true);
      setExportError(null);
      setExportErrorDetails(null);
      try {
        if (!userAssetsFolder) throw new ExportFailure("User asset folder not specified");
        if (!dcc) throw new ExportFailure("User 3D Application not specified");
        if (contents?.length) await checkFilePathsExist(contents);
        if (exportRoute(asset.assetType, options) === "copy") {
          const mainFile = pickMainFile(contents ?? [], preferredExtensionsFor(dcc));
          if (!mainFile) throw new ExportFailure("Missing asset image path");
          await writeClipboardText(mainFile);
        } else {
          await sendAsset(options);
        }
        doSendAssetAnalyticsEvent(options);
        setExportComplete(true);
        laterClearComplete(() => setExportComplete(false));
      } catch (failure) {
        // Native commands reject with plain texts, which therefore read as unknown errors.
        setExportError(failure instanceof Error ? failure.message : UNKNOWN_EXPORT_ERROR);
        setExportErrorDetails(failure);
        laterClearError(() => {
          setExportError(null);
          setExportErrorDetails(null);
        });
        console.error("error", failure);
        if (notifyOnError)
          notifyCritical(
            "Export Error",
            "An error occurred during send. Please ensure the application is open, the connector plugin is installed and connected.",
          );
      } finally {
        setExportPending(false);
      }
    },
    [
      asset,
      contents,
      dcc,
      userAssetsFolder,
      notifyOnError,
      sendAsset,
      doSendAssetAnalyticsEvent,
      laterClearComplete,
      laterClearError,
    ],
  );

  const sendSelection = useCallback(
    async (options: ExportOptions = {}) => {
      if (!isTextureLike(asset.assetType) || !rootPath || !isConnected) return;
      const args = selectionMessage(asset, userPreferences, rootPath, options);
      console.log("send selection", args);
      try {
        await sendMessage(args);
      } catch (error) {
        console.error("Error sending asset selection", error);
      }
    },
    [asset, userPreferences, rootPath, isConnected],
  );

  return {
    exportHandler,
    exportPending,
    exportComplete,
    exportError,
    exportErrorDetails,
    sendAsset,
    sendSelection,
    doSendAssetAnalyticsEvent,
    isExporting: exportPending && !exportComplete,
  };
}
