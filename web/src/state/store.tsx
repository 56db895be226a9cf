// The application's shared records. The state and the dispatch travel in separate contexts: a
// component that only dispatches does not re-render when the state changes.
import { createContext, useEffect, useMemo, useReducer, type Dispatch, type ReactNode } from "react";
import type { Preferences } from "@/platform";
import type { Category, Customer, Team } from "@/services";
import { requireContext } from "./requireContext";

export interface StoreDetails {
  websiteURL?: string;
  defaultDownloadPath?: string;
  defaultUserAssetsPath?: string;
  userAssetsPath?: string;
}

/** Whether the current session's preferences and customer lookup have answered (either way). */
export interface SessionLoads {
  preferences: boolean;
  user: boolean;
}

export interface StoreState {
  categories?: Category[];
  details?: StoreDetails;
  preferences?: Preferences;
  user?: Customer;
  team?: Team;
  /** Absent in a store that no loader feeds: nothing to wait for. */
  loaded?: SessionLoads;
}

/**
 * Whether the parts that follow the customer and the preferences can be drawn: before both loads
 * have answered they would show the state of no customer and no 3D application.
 */
export const hasSessionData = (state: StoreState) =>
  (state.loaded?.preferences ?? true) && (state.loaded?.user ?? true);

export type StoreAction =
  { type: "SET_USER"; payload: Partial<StoreState> } | { type: "SET_STATE"; payload: StoreState };

export function storeReducer(state: StoreState, action: StoreAction): StoreState {
  switch (action.type) {
    case "SET_USER":
      return Object.keys(action.payload).length ? { ...state, ...action.payload } : state;
    case "SET_STATE":
      return { ...action.payload };
    default:
      // Only a caller outside the type system gets here; the state stays as it is.
      return state;
  }
}

const StoreStateContext = createContext<StoreState | undefined>(undefined);
const StoreDispatchContext = createContext<Dispatch<StoreAction> | undefined>(undefined);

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
  return (
    <StoreDispatchContext.Provider value={dispatch}>
      <StoreStateContext.Provider value={state}>{children}</StoreStateContext.Provider>
    </StoreDispatchContext.Provider>
  );
}

export const useStoreState = () => requireContext(StoreStateContext, "useStoreState", "StoreProvider");
/** The store's dispatch alone: stable for the provider's life, so its users never re-render for it. */
export const useStoreDispatch = () => requireContext(StoreDispatchContext, "useStoreDispatch", "StoreProvider");

export function useStore() {
  const state = requireContext(StoreStateContext, "useStore", "StoreProvider");
  const dispatch = requireContext(StoreDispatchContext, "useStore", "StoreProvider");
  return useMemo(() => ({ state, dispatch }), [state, dispatch]);
}
