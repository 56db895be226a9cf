// Turns the asset library's event payloads into queue actions. Payloads come from the native side
// and are checked for the fields the queues need: a malformed one is logged and dropped, so the
// queues stay consistent.
import type { AssetContent, AssetEventPayload, AssetMetadata, InstallCompletePayload } from "@/platform";
import { queueItemId, type DownloadQueueAction, type QueueItem } from "./queueState";

const isText = (value: unknown): value is string => typeof value === "string";

const isObject = (value: unknown): value is Record<string, unknown> => typeof value === "object" && value !== null;

/** The fields of an asset that name its queue item. */
type AssetKey = Pick<AssetMetadata, "assetCode" | "productCode">;

const isAssetKey = (value: unknown): value is AssetKey =>
  isObject(value) && isText(value.assetCode) && isText(value.productCode);

/** A progress event the queue can apply: the asset's key and a finite percentage. */
const isProgressPayload = (payload: unknown): payload is AssetEventPayload & { asset: AssetKey; data: number } =>
  isObject(payload) && isAssetKey(payload.asset) && typeof payload.data === "number" && Number.isFinite(payload.data);

/** The asset's key and where it was installed; the contents are filtered apart. */
type InstalledAsset = Pick<InstallCompletePayload, "rootPath"> & { asset: AssetKey; contents?: unknown };

const isInstalledAsset = (value: unknown): value is InstalledAsset =>
  isObject(value) && isAssetKey(value.asset) && isText(value.rootPath);

const hasManifestList = (payload: unknown): payload is { manifests: unknown[] } =>
  isObject(payload) && Array.isArray(payload.manifests);

const contentsOf = (value: unknown): AssetContent[] =>
  Array.isArray(value) ? value.filter((entry) => entry && isText((entry as AssetContent).filePath)) : [];

export const roundProgress = (value: number) => Math.round(value * 100) / 100;

export function progressAction(payload: unknown): DownloadQueueAction | undefined {
  if (!isProgressPayload(payload)) {
    console.error("Ignoring malformed download-progress event:", payload);
    return undefined;
  }
  const id = queueItemId(payload.asset);
  return { type: "UPDATE_DOWNLOAD_PROGRESS", payload: { id, progress: roundProgress(payload.data) } };
}

/**
 * The action of a finished install. The export queue holds the assets of the scanned library
 * folder (`libraryFolder`, empty before any scan): an install that finishes into another folder,
 * one chosen before the library moved, only leaves the install queue.
 */
export function installCompleteAction(payload: unknown, libraryFolder: string): DownloadQueueAction | undefined {
  if (!isInstalledAsset(payload)) {
    console.error("Ignoring malformed install-complete event:", payload);
    return undefined;
  }
  const { asset, contents, rootPath } = payload;
  const id = queueItemId(asset);
  if (libraryFolder !== "" && !isInFolder(rootPath, libraryFolder)) {
    return { type: "REMOVE_FROM_INSTALL_QUEUE", payload: id };
  }
  return {
    type: "UPDATE_INSTALL_ITEM",
    payload: { id, updates: { installed: true, contents: contentsOf(contents), rootPath } },
  };
}

/** Whether `path` is `folder` or lies under it (either separator; a trailing one ignored). */
export function isInFolder(path: string, folder: string): boolean {
  const plain = (text: string) => text.replaceAll("\\", "/").replace(/\/+$/, "");
  const [inner, outer] = [plain(path), plain(folder)];
  return outer !== "" && (inner === outer || inner.startsWith(`${outer}/`));
}

/**
 * The export-queue items of a batch of the scan of `folder`. A scan of an earlier library folder
 * may still be sending batches: manifests outside `folder` are dropped.
 */
export function manifestBatchAction(payload: unknown, folder: string): DownloadQueueAction | undefined {
  if (!hasManifestList(payload)) {
    console.error("Ignoring malformed manifests-loaded event:", payload);
    return undefined;
  }
  const items: QueueItem[] = [];
  for (const manifest of payload.manifests) {
    if (!isInstalledAsset(manifest)) {
      console.error("Ignoring malformed manifest:", manifest);
      continue;
    }
    if (!isInFolder(manifest.rootPath, folder)) continue;
    const name = (manifest.asset as { name?: unknown }).name;
    items.push({
      id: queueItemId(manifest.asset),
      name: isText(name) ? name : "",
      contents: contentsOf(manifest.contents),
      rootPath: manifest.rootPath,
      progress: 100,
      installed: true,
    });
  }
  return { type: "ADD_BATCH_TO_EXPORT_QUEUE", payload: items };
}
