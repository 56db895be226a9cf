// Which face the download button shows: the first row that holds wins.
import type { ExportStatus } from "@/ui/controlFaces";

export type DownloadFace = ExportStatus | "installed" | "installing" | "downloading" | "requesting" | "ready";

export function downloadFace(facts: {
  exportStatus: ExportStatus | undefined;
  installed: boolean;
  installing: boolean;
  downloading: boolean;
  requesting: boolean;
}): DownloadFace {
  if (facts.exportStatus) return facts.exportStatus;
  if (facts.installed) return "installed";
  if (facts.installing) return "installing";
  if (facts.downloading) return "downloading";
  if (facts.requesting) return "requesting";
  return "ready";
}
