// Native records as they cross the command bridge.

export interface Ports {
  blender: number;
  houdini: number;
  unreal_engine: number;
  cinema4d: number;
  substance_painter: number;
}

export interface Preferences {
  user_assets_path: string;
  dcc: string;
  renderer: string;
  image_type: string;
  ports: Ports;
}

export interface AssetMetadata {
  assetCode: string;
  type: string;
  productCode: string;
}

export interface AssetContent {
  filePath: string;
  fileExtension: string;
  [extra: string]: unknown;
}

export interface Manifest {
  asset: AssetMetadata;
  contents: AssetContent[];
  rootPath: string;
}

export interface AssetEventPayload {
  asset: AssetMetadata;
  data: number | string;
}

export interface InstallCompletePayload {
  asset: AssetMetadata;
  contents: AssetContent[];
  data: string;
  rootPath: string;
}

export interface ManifestsLoadedPayload {
  manifests: Manifest[];
}

export interface ExternalUrlPayload {
  url: string;
}

export interface SendMessageArgs {
  dcc: string;
  renderer: string;
  assetType: string;
  pathToAsset: string;
  triplanar: boolean;
  eventType?: string;
  tags?: string[];
  forceSend?: boolean;
}
