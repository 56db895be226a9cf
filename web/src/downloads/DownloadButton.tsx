// Inert form until the real download button lands.
import type { Asset } from "@/services";
import type { ExportRecord } from "@/export/useAssetExport";
import { AssetType, Dcc } from "@/vocabulary";

export interface DownloadButtonProps {
  asset: Asset;
  iconButton?: boolean;
  exportHandler: ExportRecord;
  onDownloadComplete?: () => void;
  className?: string;
}

/** Triplanar is offered for materials unless the application is Unreal Engine. */
export const triplanarApplies = (assetType: string, dcc: string | undefined) =>
  assetType === AssetType.MATERIAL && dcc !== Dcc.UNREAL_ENGINE;

export function DownloadButton(_props: DownloadButtonProps) {
  return null;
}
