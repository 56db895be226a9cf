// What an export does with an asset and the connector messages it sends; pure, so the routes and
// message fields can be read (and tested) in one place.
import type { DownloadableAsset } from "@/downloads/downloadPaths";
import type { Preferences, SendMessageArgs } from "@/platform";
import { TEXTURE_LIKE_TYPES, type AssetType } from "@/vocabulary";

export interface ExportOptions {
  forceCopy?: boolean;
  forceSend?: boolean;
  triplanar?: boolean;
  tags?: string[];
}

export interface ExportableAsset extends DownloadableAsset {
  tags?: string[];
}

export const isTextureLike = (assetType: string) => TEXTURE_LIKE_TYPES.includes(assetType as AssetType);

export type ExportRoute = "copy" | "send";

export function exportRoute(assetType: string, options: ExportOptions): ExportRoute {
  if (options.forceSend) return "send";
  if (options.forceCopy || isTextureLike(assetType)) return "copy";
  return "send";
}

/** Only the options that were given travel with the message. */
const given = (options: ExportOptions) =>
  Object.fromEntries(Object.entries(options).filter(([, value]) => value !== undefined)) as ExportOptions;

export function exportMessage(
  asset: ExportableAsset,
  preferences: Partial<Preferences> | undefined,
  rootPath: string,
  options: ExportOptions = {},
): SendMessageArgs {
  return {
    dcc: preferences?.dcc ?? "",
    renderer: preferences?.renderer ?? "",
    assetType: asset.assetType,
    pathToAsset: rootPath,
    triplanar: false,
    ...given(options),
  } as SendMessageArgs;
}

/** The message that tells the 3D application which texture-like asset the user selected. */
export function selectionMessage(
  asset: ExportableAsset,
  preferences: Partial<Preferences> | undefined,
  rootPath: string,
  options: ExportOptions = {},
): SendMessageArgs {
  return {
    ...exportMessage(asset, preferences, rootPath),
    renderer: "",
    tags: asset.tags ?? [],
    eventType: "UserSelected",
    ...given(options),
  };
}
