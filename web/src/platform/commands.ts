// Typed wrappers of the program's own commands, by their bridge names and argument keys.
import { invoke } from "./core";
import type { AssetContent, AssetMetadata, Preferences, SendMessageArgs } from "./records";
import type { InvokeArgs } from "./types";

/** The native command table's names, in its order; a test holds the two lists equal. */
export const COMMAND_NAMES = [
  "load_user_preferences",
  "save_user_preferences",
  "get_application_updates",
  "get_version",
  "quit_wrenfold",
  "download_file",
  "download_asset_snapshot",
  "load_manifests",
  "manage_subfolders",
  "create_subfolders",
  "check_file_paths_exist",
  "show_in_file_browser",
  "encrypt",
  "decrypt",
  "connect",
  "disconnect",
  "send_message",
] as const;
export type CommandName = (typeof COMMAND_NAMES)[number];

const command = <T>(name: CommandName, args?: InvokeArgs) => invoke<T>(name, args);

export const loadUserPreferences = () => command<Preferences>("load_user_preferences");
export const saveUserPreferences = (prefs: Preferences) => command<null>("save_user_preferences", { prefs });
export const getApplicationUpdates = () => command<null>("get_application_updates");
export const getVersion = () => command<string>("get_version");
/** Never settles: the process ends. */
export const quitWrenfold = () => command<never>("quit_wrenfold");

export const downloadFile = (url: string, filePath: string, extractPath: string, asset: AssetMetadata) =>
  command<null>("download_file", { url, filePath, extractPath, asset });
export const downloadAssetSnapshot = (url: string, key: number[], forceDownload: boolean) =>
  command<null>("download_asset_snapshot", { url, key, forceDownload });
export const loadManifests = (pathToTraverse: string, batchSize: number) =>
  command<null>("load_manifests", { pathToTraverse, batchSize });
export const manageSubfolders = (pathToManage: string) => command<string>("manage_subfolders", { pathToManage });
export const createSubfolders = (pathToCreate: string) => command<null>("create_subfolders", { pathToCreate });
export const checkFilePathsExist = (contents: AssetContent[]) =>
  command<boolean>("check_file_paths_exist", { contents });
export const showInFileBrowser = (path: string) => command<null>("show_in_file_browser", { path });
export const encrypt = (data: string, key: number[]) => command<string>("encrypt", { data, key });
export const decrypt = (data: string, key: number[]) => command<string>("decrypt", { data, key });

export const connect = (port: number) => command<string>("connect", { port });
export const disconnect = () => command<string>("disconnect");
export const sendMessage = (args: SendMessageArgs) => command<string>("send_message", { ...args });
