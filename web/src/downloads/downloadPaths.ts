// Where an asset's archive is downloaded to and where it is installed.
import { resolvePath, type AssetMetadata } from "@/platform";
import { AssetType } from "@/vocabulary";

export interface DownloadableAsset {
  id: string;
  name: string;
  assetCode: string;
  productCode: string;
  assetType: string;
  isFree?: boolean;
}

const TYPE_FOLDERS: Readonly<Record<string, string>> = {
  [AssetType.MATERIAL]: "materials",
  [AssetType.TEXTURE]: "textures",
  [AssetType.HDRI]: "hdris",
  [AssetType.GOBO]: "gobos",
  [AssetType.BOKEH_MAPS]: "bokeh_maps",
  [AssetType.MODEL]: "models",
};

export const typeFolder = (assetType: string) =>
  Object.hasOwn(TYPE_FOLDERS, assetType) ? TYPE_FOLDERS[assetType] : "misc";

/** "ZQV_<product>_<asset>_<name without spaces>", kept to one path component. */
export function downloadName(asset: Pick<DownloadableAsset, "productCode" | "assetCode" | "name">): string {
  const name = (asset.name ?? "").trim().replaceAll(" ", "");
  return `ZQV_${asset.productCode}_${asset.assetCode}_${name}`.replace(/[/\\]/g, "");
}

export const assetDescriptor = (asset: DownloadableAsset): AssetMetadata => ({
  assetCode: asset.assetCode,
  type: asset.assetType,
  productCode: asset.productCode,
});

export interface DownloadFolders {
  defaultDownloadPath: string;
  libraryFolder: string;
}

export async function downloadPaths(asset: DownloadableAsset, folders: DownloadFolders) {
  const name = downloadName(asset);
  const [archivePath, extractPath] = await Promise.all([
    resolvePath(folders.defaultDownloadPath, "zqv_downloads", `${name}.zip`),
    resolvePath(folders.libraryFolder, typeFolder(asset.assetType), name),
  ]);
  return { archivePath, extractPath };
}
