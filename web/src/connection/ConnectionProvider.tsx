// Connector link state. This first form is never connected; the connection issue replaces it.
import { createContext, useMemo, type ReactNode } from "react";
import { requireContext } from "@/state/requireContext";

export interface ConnectionValue {
  isConnected: boolean;
  isPending: boolean;
  error: string | null;
  connect: () => Promise<void>;
  disconnect: () => Promise<void>;
}

export const ConnectionContext = createContext<ConnectionValue | undefined>(undefined);

export function ConnectionProvider({ children }: { children?: ReactNode }) {
  const value = useMemo<ConnectionValue>(
    () => ({
      isConnected: false,
      isPending: false,
      error: null,
      connect: async () => undefined,
      disconnect: async () => undefined,
    }),
    [],
  );
  return <ConnectionContext.Provider value={value}>{children}</ConnectionContext.Provider>;
}

export const useConnection = () => requireContext(ConnectionContext, "useConnection", "ConnectionProvider");
