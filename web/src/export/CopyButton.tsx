// Inert form until the real copy button lands.
import type { Asset } from "@/services";
import type { ExportOptions, ExportRecord } from "./useAssetExport";

export interface ForcedExportButtonProps {
  asset: Asset;
  iconOnly?: boolean;
  message?: ExportOptions;
  className?: string;
}

export function CopyButton(_props: ForcedExportButtonProps & { copyHandler: ExportRecord }) {
  return null;
}
