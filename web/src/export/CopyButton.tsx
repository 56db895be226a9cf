// Inert form until the real copy button lands.
import type { Asset } from "@/services";
import type { ExportOptions, ExportRecord } from "./useAssetExport";

export function CopyButton(_props: {
  asset: Asset;
  copyHandler: ExportRecord;
  iconOnly?: boolean;
  message?: ExportOptions;
  className?: string;
}) {
  return null;
}
