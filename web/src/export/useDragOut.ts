// Inert form until the real drag-out lands: the tile spreads what it returns onto its card.
import type { DragEvent } from "react";
import type { QueueItem } from "@/downloads/DownloadQueueProvider";
import type { Asset } from "@/services";
import type { ExportRecord } from "./useAssetExport";

export interface DragOutInputs {
  asset: Asset;
  draggable: boolean;
  exportItem?: QueueItem;
  mainExport: ExportRecord;
}

export function useDragOut(_inputs: DragOutInputs): { draggable?: boolean; onDragStart?: (event: DragEvent) => void } {
  return {};
}
