// Which face the download button shows: the first row that holds wins.
import type { ExportStatus } from "@/ui/controlFaces";

export type DownloadFace =
  ExportStatus | "installed" | "installing" | "downloading" | "requesting" | "checking" | "ready";

export function downloadFace(facts: {
  exportStatus: ExportStatus | undefined;
  installed: boolean;
  installing: boolean;
  downloading: boolean;
  requesting: boolean;
  /** The library scan has answered: an asset missing from the export queue is not installed. */
  libraryKnown: boolean;
}): DownloadFace {
  if (facts.exportStatus) return facts.exportStatus;
  if (facts.installed) return "installed";
  if (facts.installing) return "installing";
  if (facts.downloading) return "downloading";
  if (facts.requesting) return "requesting";
  // Offering a download before the scan has answered would download an installed asset again.
  if (!facts.libraryKnown) return "checking";
  return "ready";
}
