// The link to the connector plug-in of the chosen 3D application: its record, the connect and
// disconnect operations, and the link's events. The front end never connects by itself.
import {
  createContext,
  useCallback,
  useEffect,
  useMemo,
  useReducer,
  useRef,
  type Dispatch,
  type ReactNode,
} from "react";
import { connect as connectCommand, disconnect as disconnectCommand, errorText, useEvent } from "@/platform";
import { notifyCritical } from "@/notifications/notify";
import { useStore } from "@/state/store";
import { requireContext } from "@/state/requireContext";
import {
  connectionReducer,
  connectorPort,
  INITIAL_CONNECTION,
  type ConnectionAction,
  type ConnectionRecord,
} from "./connectionState";

export interface ConnectionValue {
  state: ConnectionRecord;
  dispatch: Dispatch<ConnectionAction>;
  connect: () => Promise<void>;
  disconnect: () => Promise<void>;
}

interface ConnectionActions {
  dispatch: Dispatch<ConnectionAction>;
  connect: () => Promise<void>;
  disconnect: () => Promise<void>;
}

// Kept apart so that a control reading one of them is not re-rendered by the others' changes: every
// tile asks whether the link is up, and must not follow its pending flag or error.
const StateContext = createContext<ConnectionRecord | undefined>(undefined);
const ActionsContext = createContext<ConnectionActions | undefined>(undefined);
const ConnectedContext = createContext<boolean | undefined>(undefined);

export const NO_PORT_MESSAGE = "No 3D Application and port number specified";

export function ConnectionProvider({
  initialState = INITIAL_CONNECTION,
  children,
}: {
  initialState?: ConnectionRecord;
  children?: ReactNode;
}) {
  const [state, dispatch] = useReducer(connectionReducer, initialState);
  useEffect(() => dispatch({ type: "SET_STATE", payload: initialState }), [initialState]);
  useEffect(() => {
    if (state.error !== null) console.error(state.error);
  }, [state]);

  // The port is looked up afresh at each connect, so a change in Settings applies to the next one.
  const preferences = useStore().state.preferences;
  const latestPreferences = useRef(preferences);
  latestPreferences.current = preferences;

  const connect = useCallback(async () => {
    dispatch({ type: "CONNECT_PENDING" });
    console.log("Waiting for connection...");
    try {
      const port = connectorPort(latestPreferences.current);
      if (port === undefined) throw new Error(NO_PORT_MESSAGE);
      console.log("Get port number", port);
      await connectCommand(port);
    } catch (error) {
      dispatch({ type: "CONNECT_FAIL", error: errorText(error) });
      notifyCritical(
        "Unable to Connect to 3D Application",
        "Please ensure the application is open and the connector plugin is installed.",
      );
    }
  }, []);

  const disconnect = useCallback(async () => {
    dispatch({ type: "DISCONNECT_PENDING" });
    console.log("Disconnecting...");
    try {
      await disconnectCommand();
      dispatch({ type: "DISCONNECT_SUCCESS" });
    } catch (error) {
      dispatch({ type: "DISCONNECT_FAIL", error: `Error stopping TCP connection: ${errorText(error)}` });
    }
  }, []);

  useEvent("host-connected", () => {
    console.log("Plugin host connected.");
    dispatch({ type: "CONNECT_SUCCESS" });
  });
  useEvent("host-connected-timeout", () => {
    console.log("Plugin host connection has timed out.");
    void disconnect();
  });
  // Also emitted by the front end when the 3D application changes: a link that is neither up nor
  // coming up has nothing to stop, and asking would only record a refusal as an error.
  const latestState = useRef(state);
  latestState.current = state;
  useEvent("host-disconnected", () => {
    if (latestState.current.isConnected || latestState.current.isPending) void disconnect();
  });
  useEvent("connection-closed", () => dispatch({ type: "DISCONNECT_SUCCESS" }));

  const actions = useMemo(() => ({ dispatch, connect, disconnect }), [connect, disconnect]);
  return (
    <ActionsContext.Provider value={actions}>
      <StateContext.Provider value={state}>
        <ConnectedContext.Provider value={state.isConnected}>{children}</ConnectedContext.Provider>
      </StateContext.Provider>
    </ActionsContext.Provider>
  );
}

export function useConnection(): ConnectionValue {
  const state = requireContext(StateContext, "useConnection", "ConnectionProvider");
  const actions = requireContext(ActionsContext, "useConnection", "ConnectionProvider");
  return useMemo(() => ({ state, ...actions }), [state, actions]);
}

export const useIsPluginConnected = (): boolean =>
  requireContext(ConnectedContext, "useIsPluginConnected", "ConnectionProvider");
