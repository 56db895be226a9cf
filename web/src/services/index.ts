export * from "./assetControls";
export * from "./catalogue";
export * from "./config";
export * from "./customers";
export * from "./errors";
export * from "./images";
export * from "./playlists";
export type * from "./records";
