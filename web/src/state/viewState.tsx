import { createContext, useContext, useEffect, useState, type ReactNode } from "react";
import { useLocation } from "react-router";
import type { Asset } from "@/services";

export const CARD_SIZE_KEY = "zqvwrenfold-cardSizeOption";
export const DEFAULT_CARD_SIZE = 2;

interface ViewState {
  selectedAsset: Asset | null;
  setSelectedAsset: (asset: Asset | null) => void;
  detailsAsset: Asset | null;
  setDetailsAsset: (asset: Asset | null) => void;
  cardSize: number;
  setCardSize: (size: number) => void;
  sidebarOpen: boolean;
  setSidebarOpen: (open: boolean) => void;
}

const noop = () => undefined;

// Outside the provider the accessors give inert defaults rather than failing.
const INERT: ViewState = {
  selectedAsset: null,
  setSelectedAsset: noop,
  detailsAsset: null,
  setDetailsAsset: noop,
  cardSize: DEFAULT_CARD_SIZE,
  setCardSize: noop,
  sidebarOpen: true,
  setSidebarOpen: noop,
};

const ViewStateContext = createContext<ViewState>(INERT);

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

  return (
    <ViewStateContext.Provider
      value={{
        selectedAsset,
        setSelectedAsset,
        detailsAsset,
        setDetailsAsset,
        cardSize,
        setCardSize,
        sidebarOpen,
        setSidebarOpen,
      }}
    >
      {children}
    </ViewStateContext.Provider>
  );
}

export const useSelectedAsset = () => useContext(ViewStateContext).selectedAsset;
export const useSetSelectedAsset = () => useContext(ViewStateContext).setSelectedAsset;
export const useDetailsAsset = () => useContext(ViewStateContext).detailsAsset;
export const useSetDetailsAsset = () => useContext(ViewStateContext).setDetailsAsset;
export const useCardSize = () => useContext(ViewStateContext).cardSize;
export const useSetCardSize = () => useContext(ViewStateContext).setCardSize;
export const useSidebarOpen = () => useContext(ViewStateContext).sidebarOpen;
export const useSetSidebarOpen = () => useContext(ViewStateContext).setSidebarOpen;
