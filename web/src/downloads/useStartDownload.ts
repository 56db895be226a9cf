// Starting a download: the download link, the two paths, the transfer through download_file and
// every failure road.
import { useCallback, useState } from "react";
import { trackDownload } from "@/analytics/assetEvents";
import { useAuth } from "@/auth/AuthProvider";
import { notifyCritical } from "@/notifications/notify";
import { downloadFile } from "@/platform";
import { getDownloadLink } from "@/services";
import { useStore } from "@/state/store";
import { HttpStatus } from "@/vocabulary";
import { claimTransfer, releaseTransfer } from "./activeTransfers";
import { assetDescriptor, downloadPaths, type DownloadableAsset } from "./downloadPaths";
import { useDownloadQueueDispatch } from "./DownloadQueueProvider";
import { queueItemId } from "./queueState";

const notifyDownloadError = () => notifyCritical("Download Error", "Unable to download the file. Please try again.");

/** The HTTP status a failure carries: its own, else its response's. */
function statusOf(error: unknown): number | undefined {
  const failure = error as { status?: unknown; response?: { status?: unknown } } | null;
  const status = failure?.status ?? failure?.response?.status;
  return typeof status === "number" ? status : undefined;
}

/** Only web addresses are handed to the native download. */
function isWebAddress(url: string): boolean {
  try {
    const { protocol } = new URL(url);
    return protocol === "http:" || protocol === "https:";
  } catch {
    return false;
  }
}

export function useStartDownload(asset: DownloadableAsset, onDownloadComplete?: () => void) {
  const [requesting, setRequesting] = useState(false);
  const { userId, accessToken, completeLogout } = useAuth();
  const { state: store } = useStore();
  const dispatch = useDownloadQueueDispatch();
  const { team, details } = store;

  const start = useCallback(async () => {
    const id = queueItemId(asset);
    if (!claimTransfer(id)) return;
    let transferStarted = false;
    setRequesting(true);
    try {
      const link = await getDownloadLink(asset.assetCode, asset.productCode, userId, accessToken, team);
      if (!isWebAddress(link.url)) throw new Error(`Download link is not a web address: ${link.url}`);
      const defaultDownloadPath = details?.defaultDownloadPath;
      const defaultUserAssetsPath = details?.defaultUserAssetsPath;
      if (defaultDownloadPath && defaultUserAssetsPath) {
        const libraryFolder = details?.userAssetsPath || defaultUserAssetsPath;
        const { archivePath, extractPath } = await downloadPaths(asset, { defaultDownloadPath, libraryFolder });
        dispatch({ type: "ADD_DOWNLOAD", payload: { id, name: asset.name, progress: 0 } });
        transferStarted = true;
        downloadFile(link.url, archivePath, extractPath, assetDescriptor(asset))
          .catch(() => {
            dispatch({ type: "REMOVE_DOWNLOAD", payload: id });
            dispatch({ type: "REMOVE_FROM_INSTALL_QUEUE", payload: id });
            notifyDownloadError();
          })
          .finally(() => releaseTransfer(id));
        trackDownload({
          name: asset.name,
          assetCode: asset.assetCode,
          productCode: asset.productCode,
          isFree: asset.isFree,
        });
      } else {
        console.log(`Download URL unavailable for Asset ${asset.id}`);
      }
      setRequesting(false);
      onDownloadComplete?.();
    } catch (error) {
      setRequesting(false);
      const status = statusOf(error);
      if (status === HttpStatus.Unauthorized || status === HttpStatus.Forbidden) {
        notifyCritical("Session Expired", "Your session has expired. Please sign in again.");
        completeLogout().catch((failure: unknown) => console.error("Error signing out:", failure));
      } else {
        notifyDownloadError();
      }
    } finally {
      if (!transferStarted) releaseTransfer(id);
    }
  }, [asset, userId, accessToken, team, details, dispatch, completeLogout, onDownloadComplete]);

  return { requesting, start };
}
