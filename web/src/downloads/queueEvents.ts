// Turns the asset library's event payloads into queue actions. Payloads come from the native side
// and are checked for the fields the queues need: a malformed one is logged and dropped, so the
// queues stay consistent.
import type { AssetContent, AssetMetadata, Manifest } from "@/platform";
import { queueItemId, type DownloadQueueAction, type QueueItem } from "./queueState";

const isText = (value: unknown): value is string => typeof value === "string";

function itemIdOf(asset: unknown): string | undefined {
  const record = asset as Partial<AssetMetadata> | null | undefined;
  if (!record || !isText(record.assetCode) || !isText(record.productCode)) return undefined;
  return queueItemId({ assetCode: record.assetCode, productCode: record.productCode });
}

const contentsOf = (value: unknown): AssetContent[] =>
  Array.isArray(value) ? value.filter((entry) => entry && isText((entry as AssetContent).filePath)) : [];

export const roundProgress = (value: number) => Math.round(value * 100) / 100;

export function progressAction(payload: unknown): DownloadQueueAction | undefined {
  const { asset, data } = (payload ?? {}) as { asset?: unknown; data?: unknown };
  const id = itemIdOf(asset);
  if (id === undefined || typeof data !== "number" || !Number.isFinite(data)) {
    console.error("Ignoring malformed download-progress event:", payload);
    return undefined;
  }
  return { type: "UPDATE_DOWNLOAD_PROGRESS", payload: { id, progress: roundProgress(data) } };
}

export function installCompleteAction(payload: unknown): DownloadQueueAction | undefined {
  const { asset, contents, rootPath } = (payload ?? {}) as { asset?: unknown; contents?: unknown; rootPath?: unknown };
  const id = itemIdOf(asset);
  if (id === undefined || !isText(rootPath)) {
    console.error("Ignoring malformed install-complete event:", payload);
    return undefined;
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
  const manifests = (payload as { manifests?: unknown } | null)?.manifests;
  if (!Array.isArray(manifests)) {
    console.error("Ignoring malformed manifests-loaded event:", payload);
    return undefined;
  }
  const items: QueueItem[] = [];
  for (const manifest of manifests as Partial<Manifest>[]) {
    const id = itemIdOf(manifest?.asset);
    if (id === undefined || !isText(manifest.rootPath)) {
      console.error("Ignoring malformed manifest:", manifest);
      continue;
    }
    if (!isInFolder(manifest.rootPath, folder)) continue;
    const name = (manifest.asset as { name?: unknown }).name;
    items.push({
      id,
      name: isText(name) ? name : "",
      contents: contentsOf(manifest.contents),
      rootPath: manifest.rootPath,
      progress: 100,
      installed: true,
    });
  }
  return { type: "ADD_BATCH_TO_EXPORT_QUEUE", payload: items };
}
