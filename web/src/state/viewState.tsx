import { createContext, useContext, useEffect, useMemo, useState, useSyncExternalStore, type ReactNode } from "react";
import { useLocation } from "react-router";
import type { Asset } from "@/services";

export const CARD_SIZE_KEY = "zqvwrenfold-cardSizeOption";
export const DEFAULT_CARD_SIZE = 2;

interface ViewSetters {
  setSelectedAsset: (asset: Asset | null) => void;
  setDetailsAsset: (asset: Asset | null) => void;
  setCardSize: (size: number) => void;
  setSidebarOpen: (open: boolean) => void;
}

const noop = () => undefined;

/**
 * The selected asset, kept outside React's state: a tile reads only whether it is the selected
 * one, so a click redraws the tile it selects and the one it leaves, not every tile of the grid.
 * A grid of hundreds redrawn on the first click of a double click could hold the second click
 * back past the double-click time.
 */
interface Selection {
  get: () => Asset | null;
  set: (asset: Asset | null) => void;
  subscribe: (listener: () => void) => () => void;
}

function createSelection(): Selection {
  let current: Asset | null = null;
  const listeners = new Set<() => void>();
  return {
    get: () => current,
    set(asset) {
      if (asset === current) return;
      current = asset;
      for (const listener of [...listeners]) listener();
    },
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
  };
}

// Outside the provider the accessors give inert defaults rather than failing. Each value has its
// own context, so a component re-renders only for the value it reads; the setters, which never
// change, share one, so a component that only sets (every asset tile) never re-renders for them.
const SelectionContext = createContext<Selection>(createSelection());
const DetailsAssetContext = createContext<Asset | null>(null);
const CardSizeContext = createContext<number>(DEFAULT_CARD_SIZE);
const SidebarOpenContext = createContext<boolean>(true);
const ViewSettersContext = createContext<ViewSetters>({
  setSelectedAsset: noop,
  setDetailsAsset: noop,
  setCardSize: noop,
  setSidebarOpen: noop,
});

export function readStoredCardSize(): number {
  try {
    const stored = window.localStorage.getItem(CARD_SIZE_KEY);
    if (stored === null) return DEFAULT_CARD_SIZE;
    const value: unknown = JSON.parse(stored);
    return typeof value === "number" && Number.isInteger(value) && value >= 1 && value <= 4 ? value : DEFAULT_CARD_SIZE;
  } catch {
    return DEFAULT_CARD_SIZE;
  }
}

export function ViewStateProvider({ children }: { children?: ReactNode }) {
  const location = useLocation();
  const [selection] = useState(createSelection);
  const [detailsAsset, setDetailsAsset] = useState<Asset | null>(null);
  const [cardSize, setCardSize] = useState<number>(readStoredCardSize);
  const [sidebarOpen, setSidebarOpen] = useState(true);

  useEffect(() => {
    selection.set(null);
    setDetailsAsset(null);
  }, [selection, location.pathname, location.search]);

  useEffect(() => {
    try {
      window.localStorage.setItem(CARD_SIZE_KEY, JSON.stringify(cardSize));
    } catch (error) {
      console.error("Failed to store the card size", error);
    }
  }, [cardSize]);

  // useState's setters and the selection are stable, and so is this record of them.
  const setters = useMemo(
    () => ({ setSelectedAsset: selection.set, setDetailsAsset, setCardSize, setSidebarOpen }),
    [selection],
  );
  return (
    <ViewSettersContext.Provider value={setters}>
      <SelectionContext.Provider value={selection}>
        <DetailsAssetContext.Provider value={detailsAsset}>
          <CardSizeContext.Provider value={cardSize}>
            <SidebarOpenContext.Provider value={sidebarOpen}>{children}</SidebarOpenContext.Provider>
          </CardSizeContext.Provider>
        </DetailsAssetContext.Provider>
      </SelectionContext.Provider>
    </ViewSettersContext.Provider>
  );
}

export function useSelectedAsset(): Asset | null {
  const selection = useContext(SelectionContext);
  return useSyncExternalStore(selection.subscribe, selection.get);
}
/** Whether the asset of this id is the selected one; changes only when that answer does. */
export function useIsSelectedAsset(id: string): boolean {
  const selection = useContext(SelectionContext);
  return useSyncExternalStore(selection.subscribe, () => selection.get()?.id === id);
}
export const useSetSelectedAsset = () => useContext(ViewSettersContext).setSelectedAsset;
export const useDetailsAsset = () => useContext(DetailsAssetContext);
export const useSetDetailsAsset = () => useContext(ViewSettersContext).setDetailsAsset;
export const useCardSize = () => useContext(CardSizeContext);
export const useSetCardSize = () => useContext(ViewSettersContext).setCardSize;
export const useSidebarOpen = () => useContext(SidebarOpenContext);
export const useSetSidebarOpen = () => useContext(ViewSettersContext).setSidebarOpen;
