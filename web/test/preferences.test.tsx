import { act, fireEvent, render, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { SWRConfig } from "swr";
import { AuthContext, type AuthValue } from "@/auth/AuthProvider";
import { fakeBridge, type Preferences } from "@/platform";
import { AppDataLoader } from "@/preferences/AppDataLoader";
import { InitialSetupDialog } from "@/preferences/InitialSetupDialog";
import { savePreferences } from "@/preferences/saveSequence";
import { SettingsDialog } from "@/preferences/SettingsDialog";
import { overlayForInitialSetup, overlayForSettings, parsePort, portRows, withDcc } from "@/preferences/workingCopy";
import type { StoreState } from "@/state/store";
import { PREFERENCES, testSession } from "./installHarness";

const EMPTY: Preferences = { ...PREFERENCES, user_assets_path: "", dcc: "", renderer: "", image_type: "" };

beforeEach(() => {
  fakeBridge().answer("plugin:path|resolve_directory", ({ directory, path }: { directory: number; path?: string }) =>
    directory === 6 ? `/home/u/Documents/${path}` : "/home/u/.cache/app",
  );
  vi.spyOn(console, "log").mockImplementation(() => undefined);
  vi.spyOn(console, "error").mockImplementation(() => undefined);
});
const emittedOf = (event: string) =>
  fakeBridge()
    .emitted.filter((entry) => entry.event === event)
    .map((entry) => entry.payload);
const savedRecords = () =>
  fakeBridge()
    .callsOf("save_user_preferences")
    .map((call) => (call.args as { prefs: Preferences }).prefs);

describe("working copy", () => {
  it("overlays a loaded record for each dialog", () => {
    expect(overlayForSettings({ dcc: "X" }, EMPTY)).toEqual({ ...EMPTY, image_type: "EXR" });
    expect(overlayForInitialSetup({}, EMPTY)).toEqual({ ...EMPTY, dcc: "CINEMA4D", renderer: "", image_type: "EXR" });
    expect(overlayForInitialSetup({}, { ...EMPTY, dcc: "HOUDINI", image_type: "HDR" })).toMatchObject({
      dcc: "HOUDINI",
      image_type: "HDR",
    });
    expect(withDcc({ dcc: "BLENDER", renderer: "CYCLES" }, "HOUDINI")).toEqual({ dcc: "HOUDINI", renderer: "KARMA" });
  });

  it.each<[string, number | undefined]>([
    ["", undefined],
    ["8912", 8912],
    [" 0 ", 0],
    ["65535", 65535],
    ["65536", undefined],
    ["-1", undefined],
    ["12abc", undefined],
    ["1.5", undefined],
  ])("port text %j reads as %s", (text, port) => {
    expect(parsePort(text)).toBe(port);
  });

  it("orders port rows by application, unknown keys first, with their labels", () => {
    expect(portRows({ houdini: 1, cinema4d: 2, extra: 3 } as never).map((row) => row.label)).toEqual([
      "3D Application label missing",
      "Cinema4D Port",
      "Houdini Port",
    ]);
  });
});

describe("save sequence", () => {
  const stored = { ...PREFERENCES, user_assets_path: "/old" };
  beforeEach(() => {
    fakeBridge().answer("save_user_preferences", null);
    fakeBridge().answer(
      "manage_subfolders",
      ({ pathToManage }: { pathToManage: string }) => `${pathToManage}/Quorvane`,
    );
    fakeBridge().answer("create_subfolders", null);
  });

  it.each<[string, string, () => void, string, string[]]>([
    ["a new folder is managed", "/new", () => undefined, "/new/Quorvane", ["manage_subfolders"]],
    ["the stored folder is left as it is", "/old", () => undefined, "/old", []],
    ["no folder creates the default one", "", () => undefined, "/home/u/Documents/Quorvane", ["create_subfolders"]],
    [
      "a failed manage keeps the chosen folder",
      "/new",
      () => fakeBridge().fail("manage_subfolders", "Failed to create subfolder /new/x: denied"),
      "/new",
      ["manage_subfolders"],
    ],
    [
      "a failed create saves no folder",
      "",
      () => fakeBridge().fail("create_subfolders", "Failed to create base path"),
      "",
      ["create_subfolders"],
    ],
  ])("%s", async (_name, chosen, arrange, savedPath, folderCalls) => {
    arrange();
    const outcome = await savePreferences({ ...stored, user_assets_path: chosen }, stored);
    expect(outcome).toEqual({ saved: { ...stored, user_assets_path: savedPath } });
    expect(savedRecords()).toEqual([{ ...stored, user_assets_path: savedPath }]);
    expect(
      fakeBridge()
        .calls.map((call) => call.cmd)
        .filter((cmd) => cmd.endsWith("subfolders")),
    ).toEqual(folderCalls);
  });

  it("a failed save reports its error", async () => {
    fakeBridge().fail("save_user_preferences", "invalid type: integer `70000`");
    await expect(savePreferences(stored, stored)).resolves.toEqual({ error: "invalid type: integer `70000`" });
  });
});

describe("AppDataLoader", () => {
  let latest: StoreState = {};
  function renderLoader(loaded: Preferences | (() => Promise<unknown>)) {
    fakeBridge().answer("load_user_preferences", typeof loaded === "function" ? loaded : () => structuredClone(loaded));
    fakeBridge().answer("get_application_updates", null);
    fakeBridge().answer("save_user_preferences", null);
    fakeBridge().answer("manage_subfolders", ({ pathToManage }: { pathToManage: string }) => pathToManage);
    return render(
      <AuthContext.Provider
        value={testSession({
          userId: "",
          authn: { ...testSession().authn!, idToken: { organization: { id: "org", name: "Studio" } } },
        })}
      >
        <AppDataLoader initialState={{ categories: [], details: { websiteURL: "https://site" } }}>
          {(state) => {
            latest = state;
            return null;
          }}
        </AppDataLoader>
      </AuthContext.Provider>,
    );
  }

  it("loads the preferences, folders and team; asks for first-run setup while the folder or application is missing", async () => {
    renderLoader({ ...EMPTY, user_assets_path: "/lib" });
    await waitFor(() => expect(latest.details?.userAssetsPath).toBe("/lib"));
    await waitFor(() => expect(latest.details?.defaultUserAssetsPath).toBe("/home/u/Documents/Quorvane"));
    expect(latest).toMatchObject({
      details: { websiteURL: "https://site", defaultDownloadPath: "/home/u/.cache/app" },
      team: { id: "org", name: "Studio" },
      user: undefined,
    });
    await waitFor(() => expect(emittedOf("open-initial-setup").length).toBeGreaterThanOrEqual(1));
    expect(fakeBridge().callsOf("get_application_updates")).toHaveLength(1);
  });

  it.each([
    ["answered", (release: (value: unknown) => void) => release(PREFERENCES)],
    ["failed", (_: unknown, refuse: (error: unknown) => void) => refuse("unreadable preferences")],
  ] as const)("reports the preferences as loaded only once their load has %s", async (_, settle) => {
    vi.spyOn(console, "error").mockImplementation(() => undefined);
    let release: (value: unknown) => void = () => undefined;
    let refuse: (error: unknown) => void = () => undefined;
    renderLoader(
      () =>
        new Promise((resolve, reject) => {
          release = resolve;
          refuse = reject;
        }),
    );
    await waitFor(() => expect(latest.details?.defaultUserAssetsPath).toBeDefined());
    expect(latest.loaded).toEqual({ preferences: false, user: true });
    await act(async () => settle(release, refuse));
    await waitFor(() => expect(latest.loaded).toEqual({ preferences: true, user: true }));
  });

  it("counts the loads as answered only for the session they answered for", async () => {
    const sessionOf = (user: string): AuthValue =>
      testSession({
        userId: user,
        accessToken: `token-${user}`,
        authn: { ...testSession().authn!, idToken: { sub: user } },
      });
    let holdPreferences = false;
    fakeBridge().answer("load_user_preferences", () =>
      holdPreferences ? new Promise(() => undefined) : structuredClone(PREFERENCES),
    );
    fakeBridge().answer("get_application_updates", null);
    // The first user's record answers; the second user's lookup is still on its way.
    vi.stubGlobal(
      "fetch",
      vi.fn(async (url: string) =>
        url.endsWith("/first") ? new Response(JSON.stringify({ id: "first" })) : new Promise(() => undefined),
      ),
    );
    const tree = (session: AuthValue) => (
      <SWRConfig value={{ provider: () => new Map() }}>
        <AuthContext.Provider value={session}>
          <AppDataLoader initialState={{}}>
            {(state) => {
              latest = state;
              return null;
            }}
          </AppDataLoader>
        </AuthContext.Provider>
      </SWRConfig>
    );
    try {
      const view = render(tree(sessionOf("first")));
      await waitFor(() => expect(latest.loaded).toEqual({ preferences: true, user: true }));
      expect(latest.user).toEqual({ id: "first" });
      holdPreferences = true;
      const loadsBefore = fakeBridge().callsOf("load_user_preferences").length;
      view.rerender(tree(sessionOf("second")));
      await waitFor(() => expect(fakeBridge().callsOf("load_user_preferences")).toHaveLength(loadsBefore + 1));
      expect(latest.loaded).toEqual({ preferences: false, user: false });
      expect(latest.user).toBeUndefined();
    } finally {
      vi.unstubAllGlobals();
    }
  });

  it("saves a dialog's record, then tells whether the application changed; a failed save is shown and changes nothing", async () => {
    renderLoader(PREFERENCES);
    await waitFor(() => expect(latest.preferences).toEqual(PREFERENCES));
    await waitFor(() => expect(fakeBridge().listenerCount("save-preferences")).toBe(1));
    const houdini = { ...PREFERENCES, dcc: "HOUDINI", renderer: "KARMA" };
    await act(async () => fakeBridge().fire("save-preferences", houdini));
    await waitFor(() => expect(emittedOf("preferences-saved")).toEqual([houdini]));
    expect(emittedOf("host-disconnected")).toEqual([null]);
    expect(latest.preferences).toEqual(houdini);

    fakeBridge().fail("save_user_preferences", "port out of range");
    await act(async () => fakeBridge().fire("save-preferences", { ...houdini, dcc: "BLENDER" }));
    await waitFor(() =>
      expect(emittedOf("new-notification")).toEqual([
        { title: "Unable to save settings", description: "port out of range", type: "critical" },
      ]),
    );
    expect(latest.preferences).toEqual(houdini);
    expect(emittedOf("host-disconnected")).toHaveLength(1);
  });

  it("the first save that sets an application emits no host-disconnected; update-preference merges and saves", async () => {
    renderLoader({ ...PREFERENCES, dcc: "" });
    await waitFor(() => expect(latest.preferences?.user_assets_path).toBe("/lib"));
    await waitFor(() => expect(fakeBridge().listenerCount("update-preference")).toBe(1));
    await act(async () => fakeBridge().fire("save-preferences", PREFERENCES));
    await waitFor(() => expect(emittedOf("preferences-saved")).toHaveLength(1));
    expect(emittedOf("host-disconnected")).toEqual([]);
    act(() => fakeBridge().fire("update-preference", { renderer: "" }));
    expect(latest.preferences).toEqual({ ...PREFERENCES, renderer: "" });
    expect(savedRecords().at(-1)).toEqual({ ...PREFERENCES, renderer: "" });
  });

  it("cancels the web view's context menu, middle clicks and Ctrl/Shift clicks", () => {
    renderLoader(PREFERENCES);
    const dispatch = (event: Event) => {
      document.body.dispatchEvent(event);
      return event.defaultPrevented;
    };
    expect([
      dispatch(new MouseEvent("contextmenu", { bubbles: true, cancelable: true })),
      dispatch(new MouseEvent("auxclick", { bubbles: true, cancelable: true, button: 1 })),
      dispatch(new MouseEvent("click", { bubbles: true, cancelable: true, ctrlKey: true })),
      dispatch(new MouseEvent("click", { bubbles: true, cancelable: true, shiftKey: true })),
      dispatch(new MouseEvent("click", { bubbles: true, cancelable: true })),
    ]).toEqual([true, true, true, true, false]);
  });
});

describe("dialogs", () => {
  it("Settings opens on open-preferences and saves the working copy on Escape; a bad port is refused beside its field", async () => {
    fakeBridge().answer("get_version", "1.5.1");
    fakeBridge().answer("load_user_preferences", { ...PREFERENCES, image_type: "" });
    render(<SettingsDialog />);
    await waitFor(() => expect(fakeBridge().listenerCount("open-preferences")).toBe(1));
    act(() => fakeBridge().fire("open-preferences", null));
    expect(await screen.findByText("Wrenfold App Assets Folder")).toBeInTheDocument();
    expect(screen.getByText("1.5.1")).toBeInTheDocument();
    fireEvent.change(document.getElementById("dcc")!, {
      target: { value: "HOUDINI" },
    });
    expect((document.getElementById("renderer") as HTMLSelectElement).value).toBe("KARMA");
    await userEvent.click(screen.getByRole("tab", { name: "Advanced" }));
    const houdiniPort = screen.getByLabelText("Houdini Port");
    await userEvent.clear(houdiniPort);
    await userEvent.type(houdiniPort, "70000");
    expect(screen.getByRole("alert")).toHaveTextContent("Enter a whole number from 0 to 65535.");
    await userEvent.keyboard("{Escape}");
    await waitFor(() => expect(screen.queryByText("Port Settings")).toBeNull());
    expect(emittedOf("save-preferences")).toEqual([
      {
        ...PREFERENCES,
        image_type: "EXR",
        dcc: "HOUDINI",
        renderer: "KARMA",
        ports: PREFERENCES.ports,
      },
    ]);
  });

  async function portsTab() {
    fakeBridge().answer("get_version", "1.5.1");
    fakeBridge().answer("load_user_preferences", PREFERENCES);
    render(<SettingsDialog />);
    await waitFor(() => expect(fakeBridge().listenerCount("open-preferences")).toBe(1));
    act(() => fakeBridge().fire("open-preferences", null));
    await userEvent.click(await screen.findByRole("tab", { name: "Advanced" }));
    return screen.getByLabelText("Houdini Port");
  }

  it.each<[string, string, number]>([
    ["a number with a digit too many", "89130", 8912],
    ["a letter inside", "9o12", 8912],
    ["an emptied field", "", 8912],
    ["letters only", "abc", 8912],
    ["a whole number", "9000", 9000],
  ])("a port field holding %s (%j) saves %i", async (_case, typed, saved) => {
    const field = await portsTab();
    await userEvent.clear(field);
    if (typed) await userEvent.type(field, typed);
    expect(screen.queryByRole("alert") !== null).toBe(saved !== 9000);
    await userEvent.keyboard("{Escape}");
    await waitFor(() => expect(emittedOf("save-preferences")).toHaveLength(1));
    expect((emittedOf("save-preferences")[0] as Preferences).ports.houdini).toBe(saved);
  });

  it("a port field left holding refused text shows the kept port again after a switch of tabs", async () => {
    const field = await portsTab();
    await userEvent.clear(field);
    await userEvent.type(field, "89130");
    await userEvent.click(screen.getByRole("tab", { name: "Export Settings" }));
    await userEvent.click(screen.getByRole("tab", { name: "Advanced" }));
    expect(screen.getByLabelText("Houdini Port")).toHaveValue("8912");
    expect(screen.queryByRole("alert")).toBeNull();
  });

  it("Settings whose first load failed closes without saving", async () => {
    fakeBridge().answer("get_version", "");
    fakeBridge().fail("load_user_preferences", "unreadable");
    render(<SettingsDialog />);
    await waitFor(() => expect(fakeBridge().listenerCount("open-preferences")).toBe(1));
    act(() => fakeBridge().fire("open-preferences", null));
    await userEvent.click(await screen.findByRole("button", { name: "Close" }));
    expect(emittedOf("save-preferences")).toEqual([]);
  });

  it("first run whose load failed closes on Get Started without saving", async () => {
    fakeBridge().fail("load_user_preferences", "unreadable");
    render(<InitialSetupDialog />);
    await waitFor(() => expect(fakeBridge().listenerCount("open-initial-setup")).toBe(1));
    act(() => fakeBridge().fire("open-initial-setup"));
    await userEvent.click(await screen.findByRole("button", { name: "Get Started" }));
    await waitFor(() => expect(screen.queryByText("Welcome to Quorvane Wrenfold")).toBeNull());
    expect(emittedOf("save-preferences")).toEqual([]);
  });

  it("first run preselects Cinema4D, cannot be dismissed, and saves on Get Started", async () => {
    fakeBridge().answer("load_user_preferences", EMPTY);
    render(<InitialSetupDialog />);
    await waitFor(() => expect(fakeBridge().listenerCount("open-initial-setup")).toBe(1));
    act(() => fakeBridge().fire("open-initial-setup"));
    expect(await screen.findByText("Welcome to Quorvane Wrenfold")).toBeInTheDocument();
    expect((document.getElementById("dcc") as HTMLSelectElement).value).toBe("CINEMA4D");
    expect((document.getElementById("renderer") as HTMLSelectElement).selectedOptions[0].textContent).toBe("Automatic");
    await userEvent.keyboard("{Escape}");
    fireEvent.mouseDown(screen.getByTestId("dialog-backdrop").nextElementSibling!);
    expect(screen.getByText("Please select a folder.")).toBeInTheDocument();
    await userEvent.click(screen.getByRole("button", { name: "Get Started" }));
    expect(emittedOf("save-preferences")).toEqual([{ ...EMPTY, dcc: "CINEMA4D", renderer: "", image_type: "EXR" }]);
  });
});
