import { createContext, useContext, useEffect, useMemo, useState, type ReactNode } from "react";
import { useLocation } from "react-router";
import type { Asset } from "@/services";

export const CARD_SIZE_KEY = "zqvwrenfold-cardSizeOption";
export const DEFAULT_CARD_SIZE = 2;

interface ViewValues {
  selectedAsset: Asset | null;
  detailsAsset: Asset | null;
  cardSize: number;
  sidebarOpen: boolean;
}

interface ViewSetters {
  setSelectedAsset: (asset: Asset | null) => void;
  setDetailsAsset: (asset: Asset | null) => void;
  setCardSize: (size: number) => void;
  setSidebarOpen: (open: boolean) => void;
}

const noop = () => undefined;

// Outside the provider the accessors give inert defaults rather than failing.
const INERT_VALUES: ViewValues = {
  selectedAsset: null,
  detailsAsset: null,
  cardSize: DEFAULT_CARD_SIZE,
  sidebarOpen: true,
};
const INERT_SETTERS: ViewSetters = {
  setSelectedAsset: noop,
  setDetailsAsset: noop,
  setCardSize: noop,
  setSidebarOpen: noop,
};

// Values and setters travel apart: the setters never change, so a component that only sets (every
// asset tile) does not re-render when a value changes.
const ViewValuesContext = createContext<ViewValues>(INERT_VALUES);
const ViewSettersContext = createContext<ViewSetters>(INERT_SETTERS);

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

  const values = useMemo(
    () => ({ selectedAsset, detailsAsset, cardSize, sidebarOpen }),
    [selectedAsset, detailsAsset, cardSize, sidebarOpen],
  );
  // useState's setters are stable, and so is this record of them.
  const setters = useMemo(() => ({ setSelectedAsset, setDetailsAsset, setCardSize, setSidebarOpen }), []);
  return (
    <ViewSettersContext.Provider value={setters}>
      <ViewValuesContext.Provider value={values}>{children}</ViewValuesContext.Provider>
    </ViewSettersContext.Provider>
  );
}

export const useSelectedAsset = () => useContext(ViewValuesContext).selectedAsset;
export const useSetSelectedAsset = () => useContext(ViewSettersContext).setSelectedAsset;
export const useDetailsAsset = () => useContext(ViewValuesContext).detailsAsset;
export const useSetDetailsAsset = () => useContext(ViewSettersContext).setDetailsAsset;
export const useCardSize = () => useContext(ViewValuesContext).cardSize;
export const useSetCardSize = () => useContext(ViewSettersContext).setCardSize;
export const useSidebarOpen = () => useContext(ViewValuesContext).sidebarOpen;
export const useSetSidebarOpen = () => useContext(ViewSettersContext).setSidebarOpen;
