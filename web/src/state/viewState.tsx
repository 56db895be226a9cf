import { createContext, useContext, useEffect, useMemo, useState, type ReactNode } from "react";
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

// Outside the provider the accessors give inert defaults rather than failing. Each value has its
// own context, so a component re-renders only for the value it reads; the setters, which never
// change, share one, so a component that only sets (every asset tile) never re-renders for them.
const SelectedAssetContext = createContext<Asset | null>(null);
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
  const [selectedAsset, setSelectedAsset] = useState<Asset | null>(null);
  const [detailsAsset, setDetailsAsset] = useState<Asset | null>(null);
  const [cardSize, setCardSize] = useState<number>(readStoredCardSize);
  const [sidebarOpen, setSidebarOpen] = useState(true);

  useEffect(() => {
    setSelectedAsset(null);
    setDetailsAsset(null);
  }, [location.pathname, location.search]);

  useEffect(() => {
    try {
      window.localStorage.setItem(CARD_SIZE_KEY, JSON.stringify(cardSize));
    } catch (error) {
      console.error("Failed to store the card size", error);
    }
  }, [cardSize]);

  // useState's setters are stable, and so is this record of them.
  const setters = useMemo(() => ({ setSelectedAsset, setDetailsAsset, setCardSize, setSidebarOpen }), []);
  return (
    <ViewSettersContext.Provider value={setters}>
      <SelectedAssetContext.Provider value={selectedAsset}>
        <DetailsAssetContext.Provider value={detailsAsset}>
          <CardSizeContext.Provider value={cardSize}>
            <SidebarOpenContext.Provider value={sidebarOpen}>{children}</SidebarOpenContext.Provider>
          </CardSizeContext.Provider>
        </DetailsAssetContext.Provider>
      </SelectedAssetContext.Provider>
    </ViewSettersContext.Provider>
  );
}

export const useSelectedAsset = () => useContext(SelectedAssetContext);
export const useSetSelectedAsset = () => useContext(ViewSettersContext).setSelectedAsset;
export const useDetailsAsset = () => useContext(DetailsAssetContext);
export const useSetDetailsAsset = () => useContext(ViewSettersContext).setDetailsAsset;
export const useCardSize = () => useContext(CardSizeContext);
export const useSetCardSize = () => useContext(ViewSettersContext).setCardSize;
export const useSidebarOpen = () => useContext(SidebarOpenContext);
export const useSetSidebarOpen = () => useContext(ViewSettersContext).setSidebarOpen;
