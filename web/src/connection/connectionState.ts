// The front end's record of the link to the connector plug-in, as a pure reducer.
import type { Ports, Preferences } from "@/platform";

export interface ConnectionRecord {
  isConnected: boolean;
  isPending: boolean;
  error: string | null;
}

export const INITIAL_CONNECTION: ConnectionRecord = { isConnected: false, isPending: false, error: null };

export type ConnectionAction =
  | { type: "CONNECT_PENDING" | "DISCONNECT_PENDING" | "CONNECT_SUCCESS" | "DISCONNECT_SUCCESS" }
  | { type: "CONNECT_FAIL" | "DISCONNECT_FAIL"; error: string }
  | { type: "SET_STATE"; payload: ConnectionRecord }
  | { type: string; [key: string]: unknown };

export function connectionReducer(state: ConnectionRecord, action: ConnectionAction): ConnectionRecord {
  switch (action.type) {
    case "CONNECT_PENDING":
    case "DISCONNECT_PENDING":
      return { ...state, isPending: true, error: null };
    case "CONNECT_SUCCESS":
      return { isConnected: true, isPending: false, error: null };
    case "DISCONNECT_SUCCESS":
      return { isConnected: false, isPending: false, error: null };
    case "CONNECT_FAIL":
    case "DISCONNECT_FAIL":
      return { ...state, isPending: false, error: String((action as { error: unknown }).error) };
    case "SET_STATE":
      return (action as { payload: ConnectionRecord }).payload;
    default:
      return state;
  }
}

/** The connector port of the chosen application, or undefined when there is none (missing or 0). */
export function connectorPort(preferences: Partial<Preferences> | undefined): number | undefined {
  const dcc = preferences?.dcc;
  const ports = preferences?.ports;
  if (!dcc || !ports) return undefined;
  const key = dcc.toLowerCase();
  const port = Object.hasOwn(ports, key) ? (ports as unknown as Record<string, unknown>)[key] : undefined;
  return typeof port === "number" && port !== 0 ? port : undefined;
}

export type { Ports };
