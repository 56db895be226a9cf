import { ForcedExportButton, type ForcedExportButtonProps } from "./CopyButton";
import type { ExportRecord } from "./useAssetExport";

export function SendButton({ sendHandler, ...props }: ForcedExportButtonProps & { sendHandler: ExportRecord }) {
  return <ForcedExportButton kind="send" handler={sendHandler} {...props} />;
}
