import { createContext, useEffect, useReducer, type Dispatch, type ReactNode } from "react";
import type { Preferences } from "@/platform";
import type { Category, Customer } from "@/services";
import { requireContext } from "./requireContext";

export interface StoreDetails {
  websiteURL?: string;
  defaultDownloadPath?: string;
  defaultUserAssetsPath?: string;
  userAssetsPath?: string;
}

export interface StoreState {
  categories?: Category[];
  details?: StoreDetails;
  preferences?: Preferences;
  user?: Customer;
  team?: { id?: string; name?: string };
  [key: string]: unknown;
}

export type StoreAction =
  | { type: "SET_USER"; payload: Partial<StoreState> }
  | { type: "SET_STATE"; payload: StoreState }
  | { type: string; payload?: unknown };

export function storeReducer(state: StoreState, action: StoreAction): StoreState {
  switch (action.type) {
    case "SET_USER": {
      const payload = (action.payload ?? {}) as Partial<StoreState>;
      return Object.keys(payload).length ? { ...state, ...payload } : state;
    }
    case "SET_STATE":
      return { ...((action.payload ?? {}) as StoreState) };
    default:
      return state;
  }
}

interface StoreValue {
  state: StoreState;
  dispatch: Dispatch<StoreAction>;
}

const StoreContext = createContext<StoreValue | undefined>(undefined);

const EMPTY_STATE: StoreState = {};

export function StoreProvider({
  initialState = EMPTY_STATE,
  children,
}: {
  initialState?: StoreState;
  children?: ReactNode;
}) {
  const [state, dispatch] = useReducer(storeReducer, initialState);
  // The store mirrors whoever feeds it: each new seed object replaces the whole state.
  useEffect(() => {
    dispatch({ type: "SET_STATE", payload: initialState });
  }, [initialState]);
  return <StoreContext.Provider value={{ state, dispatch }}>{children}</StoreContext.Provider>;
}

export const useStore = () => requireContext(StoreContext, "useStore", "StoreProvider");
