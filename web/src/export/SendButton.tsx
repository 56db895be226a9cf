// Inert form until the real send button lands.
import type { ForcedExportButtonProps } from "./CopyButton";
import type { ExportRecord } from "./useAssetExport";

export function SendButton(_props: ForcedExportButtonProps & { sendHandler: ExportRecord }) {
  return null;
}
