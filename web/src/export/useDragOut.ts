// Dragging an installed asset's main file out of the window through the drag plug-in.
import { useCallback, type DragEvent } from "react";
import { pickMainFile, preferredExtensionsFor } from "@/downloads/pickMainFile";
import type { QueueItem } from "@/downloads/queueState";
import { notifyCritical } from "@/notifications/notify";
import { BaseDirectory, checkFilePathsExist, resolveDirectory, startDrag, type DragResult } from "@/platform";
import type { ExportRecord } from "./useAssetExport";

export const DRAG_ICON = "resources/icondrag.png";

const notifyDragFailed = () =>
  notifyCritical(
    "Drag and Drop Unsuccessful",
    "An error occurred during the drag-and-drop function. Please try again.",
  );

/** What the tile does once a drag has ended: analytics for a drop, a file check after a cancel. */
export async function handleDragResult(
  message: DragResult,
  exportItem: QueueItem | undefined,
  record: Pick<ExportRecord, "doSendAssetAnalyticsEvent">,
): Promise<void> {
  console.log("Drag ended:", message.result);
  if (message.result === "Dropped") {
    record.doSendAssetAnalyticsEvent();
    return;
  }
  if (!exportItem?.contents?.length) return;
  try {
    await checkFilePathsExist(exportItem.contents);
  } catch {
    notifyCritical(
      "Asset not found",
      "Unable to find the file in the specified folder. Please verify the asset folder in Settings.",
    );
  }
}

/** The tile's dragstart handler; inert unless `draggable`. */
export function useDragOut({
  draggable,
  exportItem,
  dcc,
  record,
}: {
  draggable: boolean;
  exportItem: QueueItem | undefined;
  dcc: string | undefined;
  record: Pick<ExportRecord, "doSendAssetAnalyticsEvent">;
}) {
  return useCallback(
    (event: DragEvent) => {
      if (!draggable) return;
      // The web view's own drag of the element never starts; the plug-in drags the file instead.
      event.preventDefault();
      void (async () => {
        let mainFile: string | undefined;
        let icon: string;
        try {
          icon = await resolveDirectory(BaseDirectory.Resource, DRAG_ICON);
          mainFile = pickMainFile(exportItem?.contents ?? [], preferredExtensionsFor(dcc));
        } catch (error) {
          console.error("Error starting drag:", error);
          notifyDragFailed();
          return;
        }
        if (!icon || !mainFile) return;
        let result: DragResult;
        try {
          result = await startDrag([mainFile], icon);
        } catch (error) {
          console.error("Error starting drag:", error);
          notifyDragFailed();
          return;
        }
        await handleDragResult(result, exportItem, record);
      })();
    },
    [draggable, exportItem, dcc, record],
  );
}
