// Inert form until the real drag-out lands: the tile's dragstart handler.
import { useCallback, type DragEvent } from "react";
import type { QueueItem } from "@/downloads/DownloadQueueProvider";
import type { ExportRecord } from "./useAssetExport";

export function useDragOut(_inputs: {
  draggable: boolean;
  exportItem: QueueItem | undefined;
  dcc: string | undefined;
  record: Pick<ExportRecord, "doSendAssetAnalyticsEvent">;
}) {
  return useCallback((_event: DragEvent) => undefined, []);
}
