// The analytics events of the asset controls, one function per event. Nothing is sent until the
// analytics wrapper lands; the callers already pass the event's properties.
export interface DownloadEventProperties {
  name: string;
  assetCode: string;
  productCode: string;
  isFree: boolean | undefined;
}

export interface SendAssetEventProperties extends DownloadEventProperties {
  dcc: string;
  renderer: string;
  triplanar: boolean;
}

export function trackDownload(_properties: DownloadEventProperties): void {}

export function trackSendAsset(_properties: SendAssetEventProperties): void {}
