// The download, install and export queues as a pure reducer. An asset counts as installed exactly
// when its item id is in `exportQueue`.
import type { AssetContent } from "@/platform";

export interface QueueItem {
  id: string;
  name: string;
  progress: number;
  installed?: boolean;
  contents?: AssetContent[];
  rootPath?: string;
}

export interface DownloadQueueState {
  downloads: QueueItem[];
  installQueue: QueueItem[];
  exportQueue: QueueItem[];
}

export const EMPTY_QUEUES: DownloadQueueState = { downloads: [], installQueue: [], exportQueue: [] };

export type DownloadQueueAction =
  | { type: "ADD_DOWNLOAD"; payload: QueueItem }
  | { type: "REMOVE_DOWNLOAD"; payload: string }
  | { type: "UPDATE_DOWNLOAD_PROGRESS"; payload: { id: string; progress: number } }
  | { type: "ADD_TO_INSTALL_QUEUE"; payload: QueueItem }
  | { type: "UPDATE_INSTALL_ITEM"; payload: { id: string; updates: Partial<QueueItem> } }
  | { type: "REMOVE_FROM_INSTALL_QUEUE"; payload: string }
  | { type: "ADD_TO_EXPORT_QUEUE"; payload: QueueItem }
  | { type: "ADD_BATCH_TO_EXPORT_QUEUE"; payload: QueueItem[] }
  | { type: "UPDATE_EXPORT_ITEM"; payload: { id: string; updates: Partial<QueueItem> } }
  | { type: "REMOVE_FROM_EXPORT_QUEUE"; payload: string }
  | { type: "CLEAR_EXPORT_QUEUE"; payload?: undefined }
  | { type: "SET_STATE"; payload: DownloadQueueState };

/** The item id of any record with the two codes: asset code, "-", product code. */
export const queueItemId = (record: { assetCode: string; productCode: string }) =>
  `${record.assetCode}-${record.productCode}`;

const find = (list: QueueItem[], id: string) => list.find((item) => item.id === id);
export const findDownload = (state: DownloadQueueState, id: string) => find(state.downloads, id);
export const findInstallItem = (state: DownloadQueueState, id: string) => find(state.installQueue, id);
export const findExportItem = (state: DownloadQueueState, id: string) => find(state.exportQueue, id);

const without = (list: QueueItem[], id: string) => list.filter((item) => item.id !== id);
const merged = (list: QueueItem[], id: string, updates: Partial<QueueItem>) =>
  list.map((item) => (item.id === id ? { ...item, ...updates } : item));

/** Moves the items that `done` picks out of `from` to the end of `to`, in list order. */
function moveDone(from: QueueItem[], to: QueueItem[], done: (item: QueueItem) => boolean, change: Partial<QueueItem>) {
  const finished = from.filter(done);
  if (finished.length === 0) return { from, to };
  return { from: from.filter((item) => !done(item)), to: [...to, ...finished.map((item) => ({ ...item, ...change }))] };
}

export function downloadQueueReducer(state: DownloadQueueState, action: DownloadQueueAction): DownloadQueueState {
  switch (action.type) {
    case "ADD_DOWNLOAD":
      return { ...state, downloads: [...state.downloads, action.payload] };
    case "REMOVE_DOWNLOAD":
      return { ...state, downloads: without(state.downloads, action.payload) };
    case "UPDATE_DOWNLOAD_PROGRESS": {
      const { id, progress } = action.payload;
      const updated = merged(state.downloads, id, { progress });
      const { from, to } = moveDone(updated, state.installQueue, (item) => item.progress >= 100, { installed: false });
      return { ...state, downloads: from, installQueue: to };
    }
    case "ADD_TO_INSTALL_QUEUE":
      return { ...state, installQueue: [...state.installQueue, action.payload] };
    case "UPDATE_INSTALL_ITEM": {
      const updated = merged(state.installQueue, action.payload.id, action.payload.updates);
      const { from, to } = moveDone(updated, state.exportQueue, (item) => item.installed === true, {});
      return { ...state, installQueue: from, exportQueue: to };
    }
    case "REMOVE_FROM_INSTALL_QUEUE":
      return { ...state, installQueue: without(state.installQueue, action.payload) };
    case "ADD_TO_EXPORT_QUEUE":
      return { ...state, exportQueue: [...state.exportQueue, action.payload] };
    case "ADD_BATCH_TO_EXPORT_QUEUE": {
      // Ids repeated inside one batch are all kept; only ids already installed are refused.
      const present = new Set(state.exportQueue.map((item) => item.id));
      const fresh = action.payload.filter((item) => !present.has(item.id));
      return { ...state, exportQueue: [...state.exportQueue, ...fresh] };
    }
    case "UPDATE_EXPORT_ITEM":
      return { ...state, exportQueue: merged(state.exportQueue, action.payload.id, action.payload.updates) };
    case "REMOVE_FROM_EXPORT_QUEUE":
      return { ...state, exportQueue: without(state.exportQueue, action.payload) };
    case "CLEAR_EXPORT_QUEUE":
      return { ...state, exportQueue: [] };
    case "SET_STATE":
      return action.payload;
    default:
      throw new Error("Unhandled action");
  }
}
