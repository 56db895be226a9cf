// The one control that downloads and installs an asset and then runs its owner's export.
import { CompactButton, exportStatus, ExportReadyFace, FullButton, StatusFace, stopHere } from "@/ui/controlFaces";
import { isTextureLike } from "./exportMessages";
import type { ExportRecord } from "./useAssetExport";
import { useStore } from "@/state/store";
import { Spinner } from "@/ui/Spinner";
import { DownloadIcon } from "@/ui/icons";
import { AssetType, Dcc } from "@/vocabulary";
import { downloadFace } from "./downloadFace";
import type { DownloadableAsset } from "@/downloads/downloadPaths";
import { useLibraryKnown, useQueueItem } from "@/downloads/DownloadQueueProvider";
import { ProgressRing } from "./ProgressRing";
import { queueItemId } from "@/downloads/queueState";
import { TriplanarButton } from "./TriplanarButton";
import { useStartDownload } from "@/downloads/useStartDownload";

export interface DownloadButtonProps {
  asset: DownloadableAsset;
  iconButton?: boolean;
  exportHandler: ExportRecord;
  onDownloadComplete?: () => void;
  className?: string;
}

const SEND_GREEN = "#3BED94";
const SPINNER_LABELS = { installing: "Installing", requesting: "Requesting download", checking: "Checking library" };

/** Triplanar is offered for materials unless the application is Unreal Engine. */
export const triplanarApplies = (assetType: string, dcc: string | undefined) =>
  assetType === AssetType.MATERIAL && dcc !== Dcc.UNREAL_ENGINE;

export function DownloadButton({
  asset,
  iconButton = false,
  exportHandler,
  onDownloadComplete,
  className = "",
}: DownloadButtonProps) {
  const dcc = useStore().state.preferences?.dcc;
  const { requesting, start } = useStartDownload(asset, onDownloadComplete);
  const id = queueItemId(asset);
  const download = useQueueItem("downloads", id);
  const installing = useQueueItem("installQueue", id) !== undefined;
  const installed = useQueueItem("exportQueue", id) !== undefined;
  const libraryKnown = useLibraryKnown();
  const textureLike = isTextureLike(asset.assetType);
  const compact = iconButton;
  const face = downloadFace({
    exportStatus: exportStatus(exportHandler),
    installed,
    installing,
    downloading: download !== undefined,
    requesting,
    libraryKnown,
  });

  const body = (() => {
    switch (face) {
      case "error":
      case "complete":
      case "pending":
        return (
          <StatusFace
            status={face}
            compact={compact}
            fullTone={textureLike ? "grey" : "green"}
            spinnerColor={textureLike ? undefined : SEND_GREEN}
          />
        );
      case "installed": {
        const ready = (
          <ExportReadyFace
            kind={textureLike ? "copy" : "send"}
            compact={compact}
            onClick={() => void exportHandler.exportHandler()}
          />
        );
        if (compact || !triplanarApplies(asset.assetType, dcc)) return ready;
        return (
          <span className="inline-flex items-center gap-1">
            {ready}
            <TriplanarButton onSendWithTriplanar={() => void exportHandler.exportHandler({ triplanar: true })} />
          </span>
        );
      }
      case "downloading":
        return compact ? (
          <CompactButton label="Downloading">
            <ProgressRing progress={download?.progress ?? 0} />
          </CompactButton>
        ) : (
          <FullButton tone="grey" label="Downloading">
            <ProgressRing progress={download?.progress ?? 0} />
          </FullButton>
        );
      case "installing":
      case "requesting":
      case "checking": {
        const label = SPINNER_LABELS[face];
        return compact ? (
          <CompactButton label={label}>
            <Spinner color="white" trackColor="white" />
          </CompactButton>
        ) : (
          <FullButton tone="grey" label={label}>
            <Spinner color="white" trackColor="white" />
          </FullButton>
        );
      }
      case "ready":
        return compact ? (
          <CompactButton label="Download" onClick={() => void start()}>
            <DownloadIcon />
          </CompactButton>
        ) : (
          <FullButton tone="grey" label="Download" onClick={() => void start()}>
            <DownloadIcon />
          </FullButton>
        );
    }
  })();

  return (
    <span data-download-face={face} className={`inline-flex ${className}`} onClick={stopHere} onDoubleClick={stopHere}>
      {body}
    </span>
  );
}
