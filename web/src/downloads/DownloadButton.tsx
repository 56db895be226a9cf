// Inert form until the real download button lands.
import type { Asset } from "@/services";
import type { ExportRecord } from "@/export/useAssetExport";

export interface DownloadButtonProps {
  asset: Asset;
  iconButton?: boolean;
  exportHandler: ExportRecord;
  onDownloadComplete?: () => void;
  className?: string;
}

export function DownloadButton(_props: DownloadButtonProps) {
  return null;
}
