// Typed wrappers of the plug-in calls the front end makes ("plugin:<name>|<command>").
import { createChannel, invoke } from "./core";

export const writeClipboardText = (text: string) => invoke<null>("plugin:clipboard-manager|write_text", { text });
export const readClipboardText = () => invoke<string>("plugin:clipboard-manager|read_text");

export interface OpenDialogOptions {
  title?: string;
  defaultPath?: string;
  directory?: boolean;
  multiple?: boolean;
  filters?: Array<{ name: string; extensions: string[] }>;
}
/** The chosen path(s), or null when the user cancelled. */
export const openDialog = (options: OpenDialogOptions = {}) =>
  invoke<string | string[] | null>("plugin:dialog|open", { options });

/** Opens an address in the system browser. */
export const openExternal = (path: string) => invoke<null>("plugin:shell|open", { path });

/** Base folders of the path plug-in, by the numbers its resolve_directory takes. */
export const BaseDirectory = {
  Cache: 2,
  Document: 6,
  AppData: 14,
  AppCache: 16,
  Resource: 11,
} as const;
export type BaseDirectory = (typeof BaseDirectory)[keyof typeof BaseDirectory];

export const resolveDirectory = (directory: BaseDirectory, path?: string) =>
  invoke<string>("plugin:path|resolve_directory", { directory, path });
export const resolvePath = (...paths: string[]) => invoke<string>("plugin:path|resolve", { paths });

export async function readTextFile(path: string, baseDir?: BaseDirectory): Promise<string> {
  const answer = await invoke<unknown>("plugin:fs|read_text_file", { path, options: { baseDir } });
  if (typeof answer === "string") return answer;
  // The file plug-in may answer with the raw bytes; the text is UTF-8.
  const bytes =
    answer instanceof ArrayBuffer
      ? new Uint8Array(answer)
      : answer instanceof Uint8Array
        ? answer
        : Uint8Array.from(answer as number[]);
  return new TextDecoder().decode(bytes);
}

export const osType = () => invoke<string>("plugin:os|os_type");
export const restartProcess = () => invoke<never>("plugin:process|restart");

export interface UpdateMetadata {
  rid: number;
  currentVersion: string;
  version: string;
  date?: string;
  body?: string;
  rawJson?: Record<string, unknown>;
}

export type DownloadEvent =
  | { event: "Started"; data: { contentLength?: number } }
  | { event: "Progress"; data: { chunkLength: number } }
  | { event: "Finished" };

/** Null when no update is available. */
export const checkForUpdate = (headers?: Record<string, string>) =>
  invoke<UpdateMetadata | null>("plugin:updater|check", { headers });

/** Downloads and verifies the release; `onEvent`, when given, receives the download's progress. */
export function downloadUpdate(
  rid: number,
  headers?: Record<string, string>,
  onEvent?: (event: DownloadEvent) => void,
): Promise<null> {
  return invoke<null>("plugin:updater|download", {
    rid,
    headers,
    ...(onEvent ? { onEvent: createChannel(onEvent) } : {}),
  });
}

export const installUpdate = (rid: number) => invoke<null>("plugin:updater|install", { rid });

export interface DragResult {
  result: "Dropped" | "Cancel";
  cursorPos?: { x: number; y: number };
}

export interface DragOptions {
  /** Without a mode the plug-in drags as a copy. */
  mode?: "copy" | "move";
}

/** Drags files out of the window; settles after the drag ended, with its one DragResult message. */
export function startDrag(item: string[], image: string, options: DragOptions = {}): Promise<DragResult> {
  return new Promise<DragResult>((resolve, reject) => {
    let result: DragResult | undefined;
    const channel = createChannel<DragResult>((message) => {
      result = message;
    });
    invoke<null>("plugin:drag|start_drag", { item, image, options, onEvent: channel })
      .then(() => resolve(result ?? { result: "Cancel" }))
      .catch(reject);
  });
}
