// Download, install and export queues; this first form holds nothing and passes through (inert form until the real queues land).
import type { ReactNode } from "react";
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

const EMPTY: DownloadQueueState = { downloads: [], installQueue: [], exportQueue: [] };

export function DownloadQueueProvider({ children }: { children?: ReactNode }) {
  return <>{children}</>;
}

export const useDownloadQueue = () => ({ state: EMPTY, dispatch: (_action: unknown) => undefined });

export const queueItemId = (record: { assetCode?: string; productCode?: string }) =>
  `${record.assetCode}-${record.productCode}`;

export const findExportItem = (state: DownloadQueueState, id: string) =>
  state.exportQueue.find((item) => item.id === id);
