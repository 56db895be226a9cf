// Inert form until the real send button lands.
import type { Asset } from "@/services";
import type { ExportOptions, ExportRecord } from "./useAssetExport";

export function SendButton(_props: {
  asset: Asset;
  sendHandler: ExportRecord;
  iconOnly?: boolean;
  message?: ExportOptions;
  className?: string;
}) {
  return null;
}
