// The analytics events of the asset controls, one function per event.
import { trackEvent } from "./analytics";

export interface DownloadEventProperties {
  name: string;
  assetCode: string;
  productCode: string;
  isFree: boolean | undefined;
}

export interface SendAssetEventProperties extends DownloadEventProperties {
  /** The preferences' values; empty when unset. */
  dcc: string;
  renderer: string;
  /** The export's choice; false for a drag-out. */
  triplanar: boolean;
}

/** The download button obtained a download link and started the download. */
export function trackDownload({ name, assetCode, productCode, isFree }: DownloadEventProperties): void {
  trackEvent({ action: "download", params: { name, assetCode, productCode, isFree } });
}

/** An export (send or copy of the path) succeeded, or a drag-out ended with "Dropped". */
export function trackSendAsset(properties: SendAssetEventProperties): void {
  const { dcc, renderer, productCode, assetCode, name, isFree, triplanar } = properties;
  trackEvent({
    action: "send_asset",
    params: {
      dcc: dcc ?? "",
      renderer: renderer ?? "",
      productCode,
      assetCode,
      name,
      isFree,
      triplanar: triplanar ?? false,
    },
  });
}
