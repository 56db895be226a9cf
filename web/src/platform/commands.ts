// Typed wrappers of the program's own commands, by their bridge names and argument keys.
import { invoke } from "./core";
import type { AssetContent, AssetMetadata, Preferences, SendMessageArgs } from "./records";

export const loadUserPreferences = () => invoke<Preferences>("load_user_preferences");
export const saveUserPreferences = (prefs: Preferences) => invoke<null>("save_user_preferences", { prefs });
export const getApplicationUpdates = () => invoke<null>("get_application_updates");
export const getVersion = () => invoke<string>("get_version");
/** Never settles: the process ends. */
export const quitWrenfold = () => invoke<never>("quit_wrenfold");

export const downloadFile = (url: string, filePath: string, extractPath: string, asset: AssetMetadata) =>
  invoke<null>("download_file", { url, filePath, extractPath, asset });
export const downloadAssetSnapshot = (url: string, key: number[], forceDownload: boolean) =>
  invoke<null>("download_asset_snapshot", { url, key, forceDownload });
export const loadManifests = (pathToTraverse: string, batchSize: number) =>
  invoke<null>("load_manifests", { pathToTraverse, batchSize });
export const manageSubfolders = (pathToManage: string) => invoke<string>("manage_subfolders", { pathToManage });
export const createSubfolders = (pathToCreate: string) => invoke<null>("create_subfolders", { pathToCreate });
export const checkFilePathsExist = (contents: AssetContent[]) =>
  invoke<boolean>("check_file_paths_exist", { contents });
export const showInFileBrowser = (path: string) => invoke<null>("show_in_file_browser", { path });
export const encrypt = (data: string, key: number[]) => invoke<string>("encrypt", { data, key });
export const decrypt = (data: string, key: number[]) => invoke<string>("decrypt", { data, key });

export const connect = (port: number) => invoke<string>("connect", { port });
export const disconnect = () => invoke<string>("disconnect");
export const sendMessage = (args: SendMessageArgs) => invoke<string>("send_message", { ...args });
