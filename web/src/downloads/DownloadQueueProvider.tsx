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
  const scannedFolder = useLibraryScan(useStore().state.preferences?.user_assets_path ?? "", dispatch);
  useEvent("install-complete", ({ payload }) => {
    const action = installCompleteAction(payload, scannedFolder.current);
    if (action) dispatch(action);
  });

  const [store] = useState(() => new QueueStore(state));
  useLayoutEffect(() => store.publish(state), [store, state]);

  const value = useMemo(() => ({ state, dispatch }), [state]);
  return (
    <DispatchContext.Provider value={dispatch}>
      <StoreContext.Provider value={store}>
        <DownloadQueueContext.Provider value={value}>{children}</DownloadQueueContext.Provider>
      </StoreContext.Provider>
    </DispatchContext.Provider>
  );
}

/**
 * Rebuilds the export queue from the library folder's manifests whenever that folder changes; the
 * folder whose assets the export queue holds ("" before the first scan).
 */
function useLibraryScan(folder: string, dispatch: Dispatch<DownloadQueueAction>): RefObject<string> {
  const lastScanned = useRef("");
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
        loadManifests(folder, MANIFEST_BATCH_SIZE).catch((error: unknown) =>
          console.error("Error loading manifests:", errorText(error)),
        );
      })
      .catch((error: unknown) => console.error("Failed to listen to manifests-loaded", error));
    return () => {
      active = false;
      stop?.();
      // A scan that never started (the effect was undone first) is still owed to this folder.
      if (scan && !started && lastScanned.current === folder) lastScanned.current = "";
    };
  }, [folder, dispatch]);
  return lastScanned;
}

/** The whole queues and their dispatch; a list of every item uses it, a single asset's control does not. */
export const useDownloadQueue = () => requireContext(DownloadQueueContext, "useDownloadQueue", "DownloadQueueProvider");

export const useDownloadQueueDispatch = () =>
  requireContext(DispatchContext, "useDownloadQueueDispatch", "DownloadQueueProvider");

type QueueName = keyof DownloadQueueState;

/** The item with `id` in one queue; re-renders only when that item (or its presence) changes. */
export function useQueueItem(queue: QueueName, id: string): QueueItem | undefined {
  const store = requireContext(StoreContext, "useQueueItem", "DownloadQueueProvider");
  return useSyncExternalStore(store.subscribe, () => store.state[queue].find((item) => item.id === id));
}
