// The front end's one record of transfers and of the installed library (see queueState.ts).
import {
  createContext,
  useEffect,
  useLayoutEffect,
  useMemo,
  useReducer,
  useRef,
  useState,
  useSyncExternalStore,
  type Dispatch,
  type ReactNode,
  type RefObject,
} from "react";
import { flushSync } from "react-dom";
import { errorText, listen, loadManifests, useEvent } from "@/platform";
import { useStore } from "@/state/store";
import { requireContext } from "@/state/requireContext";
import { installCompleteAction, manifestBatchAction, progressAction } from "./queueEvents";
import {
  downloadQueueReducer,
  EMPTY_QUEUES,
  type DownloadQueueAction,
  type DownloadQueueState,
  type QueueItem,
} from "./queueState";

export * from "./queueState";
export { pickMainFile, preferredExtensionsFor } from "./pickMainFile";

export const MANIFEST_BATCH_SIZE = 100;

interface DownloadQueueValue {
  state: DownloadQueueState;
  dispatch: Dispatch<DownloadQueueAction>;
}

const DownloadQueueContext = createContext<DownloadQueueValue | undefined>(undefined);
const DispatchContext = createContext<Dispatch<DownloadQueueAction> | undefined>(undefined);

/**
 * The queues as a store outside React, so that a control follows only its own asset's items: a
 * progress event then re-renders the controls of that asset, not every tile on the screen.
 */
class QueueStore {
  private listeners = new Set<() => void>();
  constructor(public state: DownloadQueueState) {}
  subscribe = (listener: () => void) => {
    this.listeners.add(listener);
    return () => void this.listeners.delete(listener);
  };
  publish(state: DownloadQueueState) {
    if (state === this.state) return;
    this.state = state;
    for (const listener of this.listeners) listener();
  }
}
const StoreContext = createContext<QueueStore | undefined>(undefined);
const LibraryKnownContext = createContext<boolean | undefined>(undefined);

export function DownloadQueueProvider({
  initialState = EMPTY_QUEUES,
  children,
}: {
  initialState?: DownloadQueueState;
  children?: ReactNode;
}) {
  const [state, dispatch] = useReducer(downloadQueueReducer, initialState);
  useEffect(() => dispatch({ type: "SET_STATE", payload: initialState }), [initialState]);

  useEvent("download-progress", ({ payload }) => {
    const action = progressAction(payload);
    if (action) dispatch(action);
  });
  const { state: store } = useStore();
  const folder = store.preferences?.user_assets_path ?? "";
  const { scannedFolder, answeredFolder } = useLibraryScan(folder, dispatch);
  // Until the preferences name the library and its scan has answered, no asset can be known as
  // not installed; a store that no loader feeds has nothing to wait for.
  const preferencesAnswered = store.loaded?.preferences ?? true;
  const libraryKnown = preferencesAnswered && (folder === "" || answeredFolder === folder);
  useEvent("install-complete", ({ payload }) => {
    const action = installCompleteAction(payload, scannedFolder.current);
    if (action) dispatch(action);
  });

  const [queueStore] = useState(() => new QueueStore(state));
  useLayoutEffect(() => queueStore.publish(state), [queueStore, state]);

  const value = useMemo(() => ({ state, dispatch }), [state]);
  return (
    <DispatchContext.Provider value={dispatch}>
      <StoreContext.Provider value={queueStore}>
        <LibraryKnownContext.Provider value={libraryKnown}>
          <DownloadQueueContext.Provider value={value}>{children}</DownloadQueueContext.Provider>
        </LibraryKnownContext.Provider>
      </StoreContext.Provider>
    </DispatchContext.Provider>
  );
}

/**
 * Rebuilds the export queue from the library folder's manifests whenever that folder changes.
 * `scannedFolder`: the folder whose assets the export queue holds ("" before the first scan);
 * `answeredFolder`: the last folder whose scan has answered, either way.
 */
function useLibraryScan(
  folder: string,
  dispatch: Dispatch<DownloadQueueAction>,
): { scannedFolder: RefObject<string>; answeredFolder: string | undefined } {
  const lastScanned = useRef("");
  const [answeredFolder, setAnsweredFolder] = useState<string>();
  useEffect(() => {
    const scan = folder !== "" && folder !== lastScanned.current;
    if (scan) {
      lastScanned.current = folder;
      dispatch({ type: "CLEAR_EXPORT_QUEUE" });
    }
    let active = true;
    let started = false;
    let stop: (() => void) | undefined;
    listen("manifests-loaded", ({ payload }) => {
      const action = manifestBatchAction(payload, folder);
      // Each batch is applied in its own event's task: batches that arrive together would
      // otherwise be reduced in one long render (each one checks the whole queue for its ids).
      if (action) flushSync(() => dispatch(action));
    })
      .then((unlisten) => {
        if (!active) return unlisten();
        stop = unlisten;
        // The listener is in place before the scan starts, so no batch is missed.
        if (!scan) return;
        started = true;
        loadManifests(folder, MANIFEST_BATCH_SIZE)
          .catch((error: unknown) => console.error("Error loading manifests:", errorText(error)))
          // Every batch comes before the command's answer.
          .finally(() => active && setAnsweredFolder(folder));
      })
      .catch((error: unknown) => {
        console.error("Failed to listen to manifests-loaded", error);
        // No scan will answer for this folder: its assets show as not installed.
        if (active && scan) setAnsweredFolder(folder);
      });
    return () => {
      active = false;
      stop?.();
      // A scan that never started (the effect was undone first) is still owed to this folder.
      if (scan && !started && lastScanned.current === folder) lastScanned.current = "";
    };
  }, [folder, dispatch]);
  return { scannedFolder: lastScanned, answeredFolder };
}

/** The whole queues and their dispatch; a list of every item uses it, a single asset's control does not. */
export const useDownloadQueue = () => requireContext(DownloadQueueContext, "useDownloadQueue", "DownloadQueueProvider");

export const useDownloadQueueDispatch = () =>
  requireContext(DispatchContext, "useDownloadQueueDispatch", "DownloadQueueProvider");

/**
 * Whether the export queue tells which assets are installed: false from the start (and after a
 * change of the library folder) until the scan of the library has answered.
 */
export const useLibraryKnown = () => requireContext(LibraryKnownContext, "useLibraryKnown", "DownloadQueueProvider");

type QueueName = keyof DownloadQueueState;

/** The item with `id` in one queue; re-renders only when that item (or its presence) changes. */
export function useQueueItem(queue: QueueName, id: string): QueueItem | undefined {
  const store = requireContext(StoreContext, "useQueueItem", "DownloadQueueProvider");
  return useSyncExternalStore(store.subscribe, () => store.state[queue].find((item) => item.id === id));
}
