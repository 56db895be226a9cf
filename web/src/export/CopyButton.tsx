import { useAuth } from "@/auth/AuthProvider";
import { queueItemId } from "@/downloads/queueState";
import { useQueueItem } from "@/downloads/DownloadQueueProvider";
import { exportStatus, ExportReadyFace, StatusFace } from "@/ui/controlFaces";
import type { ExportableAsset, ExportOptions } from "./exportMessages";
import type { ExportRecord } from "./useAssetExport";

export interface ForcedExportButtonProps {
  asset: ExportableAsset;
  iconOnly?: boolean;
  message?: ExportOptions;
  className?: string;
}

/** A copy or send control that forces its way; shown only to a signed-in user for an installed asset. */
export function ForcedExportButton({
  kind,
  asset,
  handler,
  iconOnly = false,
  message,
  className,
}: ForcedExportButtonProps & { kind: "copy" | "send"; handler: ExportRecord }) {
  const { authn } = useAuth();
  const installed = useQueueItem("exportQueue", queueItemId(asset)) !== undefined;
  if (!authn || !installed) return null;
  const status = exportStatus(handler);
  if (status) return <StatusFace status={status} compact={iconOnly} fullTone={kind === "copy" ? "grey" : "green"} />;
  const force = kind === "copy" ? { forceCopy: true } : { forceSend: true };
  return (
    <ExportReadyFace
      kind={kind}
      compact={iconOnly}
      className={className}
      onClick={() => void handler.exportHandler({ ...force, ...message })}
    />
  );
}

export function CopyButton({ copyHandler, ...props }: ForcedExportButtonProps & { copyHandler: ExportRecord }) {
  return <ForcedExportButton kind="copy" handler={copyHandler} {...props} />;
}
