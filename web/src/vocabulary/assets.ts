export enum AssetType {
  MATERIAL = "MATERIAL",
  TEXTURE = "TEXTURE",
  HDRI = "HDRI",
  GOBO = "GOBO",
  BOKEH_MAPS = "BOKEH_MAPS",
  MODEL = "MODEL",
}

/** Exported as an image path instead of being sent to the 3D application. */
export const TEXTURE_LIKE_TYPES: readonly AssetType[] = [
  AssetType.HDRI,
  AssetType.TEXTURE,
  AssetType.GOBO,
  AssetType.BOKEH_MAPS,
];

export const DRAGGABLE_TYPES: readonly AssetType[] = [
  AssetType.HDRI,
  AssetType.TEXTURE,
  AssetType.GOBO,
  AssetType.BOKEH_MAPS,
  AssetType.MODEL,
];

export enum AssetStatus {
  UNPUBLISHED = 0,
  PUBLISHED = 1,
  DELETED = 2,
}

export enum ImageType {
  THUMBNAIL = "THUMBNAIL",
  PREVIEW = "PREVIEW",
  MARKETING = "MARKETING",
}

export enum PreferredImageType {
  EXR = "EXR",
  HDR = "HDR",
}

export enum AssetFileExtension {
  JPG = "jpg",
  GIF = "gif",
  PNG = "png",
  EXR = "exr",
  HDR = "hdr",
  TIF = "tif",
  FBX = "fbx",
}

/** A new record with the fields of the given one. */
export function shallowCopy<T extends object>(record?: T | null): T {
  return { ...(record ?? {}) } as T;
}
