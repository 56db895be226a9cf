import { act, fireEvent, render, renderHook, screen, waitFor } from "@testing-library/react";
import type { ReactNode } from "react";
import { ConnectionProvider, useConnection, useIsPluginConnected } from "@/connection/ConnectionProvider";
import {
  connectionReducer,
  connectorPort,
  INITIAL_CONNECTION,
  type ConnectionRecord,
} from "@/connection/connectionState";
import { ConnectionButton, ConnectionStatus } from "@/connection/ConnectionWidgets";
import { fakeBridge, type Preferences } from "@/platform";
import { StoreProvider, useStore } from "@/state/store";
import { PREFERENCES } from "./installHarness";

const record = (isConnected: boolean, isPending: boolean, error: string | null = null): ConnectionRecord => ({
  isConnected,
  isPending,
  error,
});

describe("connectionReducer", () => {
  it.each<[string, ConnectionRecord, Parameters<typeof connectionReducer>[1], ConnectionRecord]>([
    [
      "CONNECT_PENDING keeps the link flag and clears the error",
      record(false, false, "x"),
      { type: "CONNECT_PENDING" },
      record(false, true),
    ],
    ["DISCONNECT_PENDING while connected", record(true, false), { type: "DISCONNECT_PENDING" }, record(true, true)],
    ["CONNECT_SUCCESS from any state", record(false, false, "x"), { type: "CONNECT_SUCCESS" }, record(true, false)],
    ["DISCONNECT_SUCCESS", record(true, true), { type: "DISCONNECT_SUCCESS" }, record(false, false)],
    ["CONNECT_FAIL", record(false, true), { type: "CONNECT_FAIL", error: "refused" }, record(false, false, "refused")],
    [
      "DISCONNECT_FAIL keeps the link flag",
      record(true, true),
      { type: "DISCONNECT_FAIL", error: "e" },
      record(true, false, "e"),
    ],
    [
      "SET_STATE replaces",
      record(true, true),
      { type: "SET_STATE", payload: record(false, false, "y") },
      record(false, false, "y"),
    ],
    ["others change nothing", record(true, false), { type: "NOPE" }, record(true, false)],
  ])("%s", (_name, before, action, after) => {
    expect(connectionReducer(before, action)).toEqual(after);
  });

  it.each<[string, Partial<Preferences> | undefined, number | undefined]>([
    ["the chosen application's member", { dcc: "HOUDINI", ports: PREFERENCES.ports }, 8912],
    ["Unreal's snake-case key", { dcc: "UNREAL_ENGINE", ports: PREFERENCES.ports }, 8911],
    ["a port of 0 is none", { dcc: "HOUDINI", ports: { ...PREFERENCES.ports, houdini: 0 } }, undefined],
    ["no application", { dcc: "", ports: PREFERENCES.ports }, undefined],
    ["no ports", { dcc: "BLENDER" }, undefined],
    ["an unknown application", { dcc: "MAYA", ports: PREFERENCES.ports }, undefined],
  ])("port: %s", (_name, prefs, port) => {
    expect(connectorPort(prefs)).toBe(port);
  });
});

function tree(preferences: Partial<Preferences> | undefined) {
  return ({ children }: { children?: ReactNode }) => (
    <StoreProvider initialState={{ preferences: preferences as Preferences }}>
      <ConnectionProvider>{children}</ConnectionProvider>
    </StoreProvider>
  );
}
const notices = () =>
  fakeBridge()
    .emitted.filter((entry) => entry.event === "new-notification")
    .map((entry) => entry.payload);
const listening = () => waitFor(() => expect(fakeBridge().listenerCount("connection-closed")).toBe(1));

describe("ConnectionProvider", () => {
  beforeEach(() => {
    vi.spyOn(console, "error").mockImplementation(() => undefined);
    vi.spyOn(console, "log").mockImplementation(() => undefined);
  });

  it("connects to the chosen port and settles on the handshake; a timeout disconnects without a notice", async () => {
    fakeBridge().answer("connect", "Socket client started successfully.");
    fakeBridge().answer("disconnect", () => {
      fakeBridge().fire("connection-closed");
      return "Socket client stopped successfully and connection is closed.";
    });
    const { result } = renderHook(() => useConnection(), { wrapper: tree({ ...PREFERENCES, dcc: "HOUDINI" }) });
    await listening();
    await act(() => result.current.connect());
    expect(fakeBridge().callsOf("connect")).toEqual([{ cmd: "connect", args: { port: 8912 } }]);
    expect(result.current.state).toEqual(record(false, true));
    act(() => fakeBridge().fire("host-connected", "{}"));
    expect(result.current.state).toEqual(record(true, false));
    act(() => fakeBridge().fire("host-disconnected", "{}"));
    await waitFor(() => expect(result.current.state).toEqual(record(false, false)));
    await act(() => result.current.connect());
    expect(fakeBridge().callsOf("disconnect")).toHaveLength(1);
    // A timed-out handshake stops the native link too, not only the record.
    act(() => fakeBridge().fire("host-connected-timeout", "{}"));
    await waitFor(() => expect(result.current.state).toEqual(record(false, false)));
    expect(fakeBridge().callsOf("disconnect")).toHaveLength(2);
    expect(notices()).toEqual([]);
  });

  it.each<[string, Partial<Preferences>, () => void, string]>([
    [
      "a port of 0 calls no command",
      { ...PREFERENCES, dcc: "HOUDINI", ports: { ...PREFERENCES.ports, houdini: 0 } },
      () => undefined,
      "No 3D Application and port number specified",
    ],
    ["no application", { ...PREFERENCES, dcc: "" }, () => undefined, "No 3D Application and port number specified"],
    [
      "a refused connection",
      PREFERENCES,
      () => fakeBridge().fail("connect", "Failed to start socket client: refused"),
      "Failed to start socket client: refused",
    ],
  ])("%s fails the connect with a critical notice", async (_name, prefs, arrange, error) => {
    arrange();
    const { result } = renderHook(() => useConnection(), { wrapper: tree(prefs) });
    await act(() => result.current.connect());
    expect(result.current.state).toEqual(record(false, false, error));
    expect(notices()).toEqual([
      {
        title: "Unable to Connect to 3D Application",
        description: "Please ensure the application is open and the connector plugin is installed.",
        type: "critical",
      },
    ]);
    if (error.startsWith("No 3D")) expect(fakeBridge().callsOf("connect")).toEqual([]);
  });

  it("reads the port from the preferences current at connect time", async () => {
    fakeBridge().answer("connect", "Socket client started successfully.");
    const { result } = renderHook(() => ({ connection: useConnection(), store: useStore() }), {
      wrapper: tree({ ...PREFERENCES, dcc: "HOUDINI" }),
    });
    act(() =>
      result.current.store.dispatch({
        type: "SET_STATE",
        payload: { preferences: { ...PREFERENCES, dcc: "BLENDER", ports: { ...PREFERENCES.ports, blender: 9001 } } },
      }),
    );
    await act(() => result.current.connection.connect());
    expect(fakeBridge().callsOf("connect")).toEqual([{ cmd: "connect", args: { port: 9001 } }]);
  });

  it("a refused disconnect keeps the link flag with its error; the front end's host-disconnected stops only a live link", async () => {
    fakeBridge().fail("disconnect", "Socket client is not running.");
    const { result } = renderHook(() => useConnection(), { wrapper: tree(PREFERENCES) });
    await listening();
    act(() => fakeBridge().fire("host-disconnected"));
    await act(async () => undefined);
    expect(fakeBridge().callsOf("disconnect")).toEqual([]);
    act(() => fakeBridge().fire("host-connected"));
    await act(() => result.current.disconnect());
    expect(result.current.state).toEqual(
      record(true, false, "Error stopping TCP connection: Socket client is not running."),
    );
    act(() => {
      fakeBridge().fire("connection-closed");
      fakeBridge().fire("connection-closed");
    });
    expect(result.current.state).toEqual(INITIAL_CONNECTION);
    expect(notices()).toEqual([]);
  });

  it("a control asking only whether the link is up is not re-rendered while it comes up", async () => {
    fakeBridge().answer("connect", "Socket client started successfully.");
    let renders = 0;
    function LinkProbe() {
      renders += 1;
      return <output>{String(useIsPluginConnected())}</output>;
    }
    const Tree = tree(PREFERENCES);
    const { result } = renderHook(() => useConnection(), {
      wrapper: ({ children }: { children?: ReactNode }) => (
        <Tree>
          <LinkProbe />
          {children}
        </Tree>
      ),
    });
    await listening();
    const before = renders;
    await act(() => result.current.connect());
    expect(result.current.state.isPending).toBe(true);
    expect(renders).toBe(before);
    act(() => fakeBridge().fire("host-connected"));
    expect(renders).toBe(before + 1);
    expect(screen.getByText("true")).toBeInTheDocument();
  });

  it("its accessors fail outside it with their messages", () => {
    expect(() => renderHook(() => useConnection())).toThrow("useConnection must be used within a ConnectionProvider");
    expect(() => renderHook(() => useIsPluginConnected())).toThrow(
      "useIsPluginConnected must be used within a ConnectionProvider",
    );
  });
});

describe("connection widgets", () => {
  beforeEach(() => vi.spyOn(console, "log").mockImplementation(() => undefined));

  it("without an application: the stand-in label, the hint and Open Settings; the rail button still connects", async () => {
    vi.spyOn(console, "error").mockImplementation(() => undefined);
    const Tree = tree({ ...PREFERENCES, dcc: "" });
    render(
      <Tree>
        <ConnectionStatus />
        <ConnectionButton />
      </Tree>,
    );
    expect(screen.getByText("3D Application is Disconnected")).toBeInTheDocument();
    expect(screen.getByText("Please choose a 3D Application.")).toBeInTheDocument();
    fireEvent.click(screen.getByRole("button", { name: "Open Settings" }));
    fireEvent.click(screen.getByRole("button", { name: "Connect" }));
    await waitFor(() => expect(notices()).toHaveLength(1));
    expect(fakeBridge().emitted[0]).toEqual({ event: "open-preferences", payload: { ...PREFERENCES, dcc: "" } });
  });

  it("with an application: Connect, Connecting... while pending, then the green label", async () => {
    fakeBridge().answer("connect", "Socket client started successfully.");
    const Tree = tree({ ...PREFERENCES, dcc: "UNREAL_ENGINE" });
    render(
      <Tree>
        <ConnectionStatus />
        <ConnectionButton />
      </Tree>,
    );
    expect(screen.getByText("Unreal Engine is Disconnected")).toBeInTheDocument();
    expect(screen.getByText("Connect to enable asset sync.")).toBeInTheDocument();
    fireEvent.click(screen.getAllByRole("button", { name: "Connect" })[0]);
    await waitFor(() => expect(screen.getByRole("button", { name: "Connecting..." })).toBeDisabled());
    expect(screen.getByRole("button", { name: "Connect" })).toBeDisabled();
    act(() => fakeBridge().fire("host-connected"));
    expect(screen.getByTestId("connection-status")).toHaveTextContent("Unreal Engine");
    fireEvent.click(screen.getByTestId("connection-status"));
    expect(fakeBridge().emitted).toEqual([
      { event: "open-preferences", payload: { ...PREFERENCES, dcc: "UNREAL_ENGINE" } },
    ]);
  });
});
