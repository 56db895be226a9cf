import { act, fireEvent, render, renderHook, screen, waitFor } from "@testing-library/react";
import type { ReactNode } from "react";
import { trackSendAsset } from "@/analytics/assetEvents";
import { CopyButton } from "@/export/CopyButton";
import { DetailsActionBar } from "@/details/DetailsActionBar";
import { exportMessage, exportRoute, selectionMessage, type ExportOptions } from "@/export/exportMessages";
import { SendButton } from "@/export/SendButton";
import { showInFileBrowser } from "@/export/showInFileBrowser";
import { useAssetExport, type AssetExportInputs, type ExportRecord } from "@/export/useAssetExport";
import { handleDragResult, useDragOut } from "@/export/useDragOut";
import { fakeBridge, type Preferences } from "@/platform";
import type { Asset } from "@/services";
import { asset, installedItem, InstallTree, PREFERENCES } from "./installHarness";

vi.mock("@/analytics/assetEvents", () => ({ trackSendAsset: vi.fn(), trackDownload: vi.fn() }));

beforeEach(() => {
  fakeBridge().answer("load_manifests", null);
  fakeBridge().answer("check_file_paths_exist", true);
  fakeBridge().answer("send_message", "Message sent successfully.");
  fakeBridge().answer("plugin:clipboard-manager|write_text", null);
  vi.spyOn(console, "error").mockImplementation(() => undefined);
  vi.spyOn(console, "log").mockImplementation(() => undefined);
});

const notices = () =>
  fakeBridge()
    .emitted.filter((entry) => entry.event === "new-notification")
    .map((entry) => entry.payload);
const clipboard = () =>
  fakeBridge()
    .callsOf("plugin:clipboard-manager|write_text")
    .map((call) => (call.args as { text: string }).text);
const sent = () =>
  fakeBridge()
    .callsOf("send_message")
    .map((call) => call.args);

const hdri = asset({ assetType: "HDRI", tags: ["sky"] });
const texture = asset({ assetType: "TEXTURE", assetCode: "T", tags: undefined });
const model = asset({ assetType: "MODEL" });
const material = asset({ assetType: "MATERIAL" });

describe("export route and messages", () => {
  it.each<[string, string, ExportOptions, "copy" | "send"]>([
    ["texture-like copies", "HDRI", {}, "copy"],
    ["others send", "MATERIAL", {}, "send"],
    ["forceSend wins", "TEXTURE", { forceSend: true, forceCopy: true }, "send"],
    ["forceCopy copies a model", "MODEL", { forceCopy: true }, "copy"],
  ])("%s", (_name, type, options, route) => {
    expect(exportRoute(type, options)).toBe(route);
  });

  it("builds the send and selection messages with their renderers, tags and given options", () => {
    const noRenderer = { ...PREFERENCES, renderer: undefined } as unknown as Preferences;
    expect(exportMessage(hdri, noRenderer, "/lib/hdris/x", { forceSend: true, tags: ["sky"] })).toEqual({
      dcc: "BLENDER",
      renderer: "",
      assetType: "HDRI",
      pathToAsset: "/lib/hdris/x",
      triplanar: false,
      forceSend: true,
      tags: ["sky"],
    });
    expect(selectionMessage(texture, PREFERENCES, "/lib/textures/t")).toEqual({
      dcc: "BLENDER",
      renderer: "",
      assetType: "TEXTURE",
      pathToAsset: "/lib/textures/t",
      triplanar: false,
      tags: [],
      eventType: "UserSelected",
    });
  });
});

function renderExport(inputs: Partial<AssetExportInputs> & { asset: Asset }) {
  const wrapper = ({ children }: { children?: ReactNode }) => <InstallTree>{children}</InstallTree>;
  return renderHook(() => useAssetExport({ userPreferences: PREFERENCES, userAssetsFolder: "/lib", ...inputs }), {
    wrapper,
  });
}

describe("useAssetExport", () => {
  const files: Array<[string, string]> = [
    ["/lib/t/b.hdr", "hdr"],
    ["/lib/t/c.tif", "tif"],
    ["/lib/t/a.exr", "exr"],
    ["/lib/t/m.fbx", "fbx"],
  ];

  it.each<[string, Asset, Partial<Preferences>, Array<[string, string]>, ExportOptions, string]>([
    ["a texture for Unreal copies its tif", texture, { dcc: "UNREAL_ENGINE" }, files, {}, "/lib/t/c.tif"],
    [
      "without tif, its hdr",
      texture,
      { dcc: "UNREAL_ENGINE" },
      files.filter(([, e]) => e !== "tif"),
      {},
      "/lib/t/b.hdr",
    ],
    ["a model's Copy Path prefers exr over fbx", model, {}, files, { forceCopy: true }, "/lib/t/a.exr"],
    [
      "without exr, the first by path",
      model,
      {},
      [
        ["/lib/t/z.fbx", "fbx"],
        ["/lib/t/y.jpg", "jpg"],
      ],
      { forceCopy: true },
      "/lib/t/y.jpg",
    ],
  ])("%s", async (_name, record, prefs, contents, options, path) => {
    const { result } = renderExport({
      asset: record,
      userPreferences: { ...PREFERENCES, ...prefs },
      exportQueueItem: installedItem(record, contents),
    });
    await act(() => result.current.exportHandler(options));
    expect(clipboard()).toEqual([path]);
    expect(sent()).toEqual([]);
    expect(result.current.exportComplete).toBe(true);
  });

  it("sends a material's folder, an HDRI forced with its tags, and triplanar with its analytics", async () => {
    const { result: mat } = renderExport({
      asset: material,
      exportQueueItem: installedItem(material, files, "/lib/materials/m"),
    });
    await act(() => mat.current.exportHandler({ triplanar: true }));
    const { result: sky } = renderExport({ asset: hdri, exportQueueItem: installedItem(hdri, files, "/lib/hdris/h") });
    await act(() => sky.current.exportHandler({ forceSend: true, tags: ["sky"] }));
    expect(sent()).toEqual([
      { dcc: "BLENDER", renderer: "CYCLES", assetType: "MATERIAL", pathToAsset: "/lib/materials/m", triplanar: true },
      {
        dcc: "BLENDER",
        renderer: "CYCLES",
        assetType: "HDRI",
        pathToAsset: "/lib/hdris/h",
        triplanar: false,
        forceSend: true,
        tags: ["sky"],
      },
    ]);
    expect(fakeBridge().callsOf("check_file_paths_exist")[0].args).toEqual({
      contents: files.map(([filePath, fileExtension]) => ({ filePath, fileExtension })),
    });
    expect(vi.mocked(trackSendAsset).mock.calls[0][0]).toEqual({
      dcc: "BLENDER",
      renderer: "CYCLES",
      productCode: "P",
      assetCode: "A",
      name: material.name,
      isFree: true,
      triplanar: true,
    });
  });

  it.each<[string, Partial<AssetExportInputs> & { asset: Asset }, () => void, string]>([
    [
      "no library folder",
      { asset: material, userAssetsFolder: "" },
      () => undefined,
      "User asset folder not specified",
    ],
    [
      "no 3D application",
      { asset: material, userPreferences: { ...PREFERENCES, dcc: "" } },
      () => undefined,
      "User 3D Application not specified",
    ],
    [
      "a missing file",
      { asset: material, exportQueueItem: installedItem(material, files) },
      () => fakeBridge().fail("check_file_paths_exist", "File does not exist: /x"),
      "An unknown error occurred",
    ],
    [
      "no main file",
      { asset: hdri, exportQueueItem: installedItem(hdri, [["/x.zqva", "zqva"]]) },
      () => undefined,
      "Missing asset image path",
    ],
    [
      "no asset folder",
      { asset: material, exportQueueItem: { ...installedItem(material, []), rootPath: "" } },
      () => undefined,
      "Cannot find path to asset.",
    ],
    [
      "no connection",
      { asset: material, exportQueueItem: installedItem(material, []) },
      () => fakeBridge().fail("send_message", "Socket client is not connected."),
      "An unknown error occurred",
    ],
    [
      "a clipboard failure",
      { asset: hdri, exportQueueItem: installedItem(hdri, files) },
      () => fakeBridge().fail("plugin:clipboard-manager|write_text", "no display"),
      "An unknown error occurred",
    ],
  ])("%s fails the export with its text and the Export Error notice, for 2 s", async (_name, inputs, arrange, text) => {
    arrange();
    vi.useFakeTimers();
    try {
      const { result } = renderExport(inputs);
      await act(() => result.current.exportHandler());
      expect(result.current).toMatchObject({ exportError: text, exportPending: false, exportComplete: false });
      expect(notices()).toEqual([
        {
          title: "Export Error",
          description:
            "An error occurred during send. Please ensure the application is open, the connector plugin is installed and connected.",
          type: "critical",
        },
      ]);
      act(() => vi.advanceTimersByTime(1999));
      expect(result.current.exportError).toBe(text);
      act(() => vi.advanceTimersByTime(1));
      expect(result.current).toMatchObject({ exportError: null, exportErrorDetails: null });
    } finally {
      vi.useRealTimers();
    }
  });

  it("clears the done face after 2 s", async () => {
    vi.useFakeTimers();
    try {
      const { result } = renderExport({ asset: hdri, exportQueueItem: installedItem(hdri, files) });
      await act(() => result.current.exportHandler());
      expect(result.current.exportComplete).toBe(true);
      act(() => vi.advanceTimersByTime(1999));
      expect(result.current.exportComplete).toBe(true);
      act(() => vi.advanceTimersByTime(1));
      expect(result.current.exportComplete).toBe(false);
    } finally {
      vi.useRealTimers();
    }
  });

  it("resets its flags when the asset changes", async () => {
    const { result, rerender } = renderHook(
      ({ record }: { record: Asset }) =>
        useAssetExport({ asset: record, userPreferences: PREFERENCES, userAssetsFolder: "" }),
      {
        wrapper: ({ children }: { children?: ReactNode }) => <InstallTree>{children}</InstallTree>,
        initialProps: { record: material },
      },
    );
    await act(() => result.current.exportHandler());
    expect(result.current.exportError).toBe("User asset folder not specified");
    rerender({ record: model });
    expect(result.current).toMatchObject({
      exportError: null,
      exportErrorDetails: null,
      exportComplete: false,
      exportPending: false,
    });
  });

  it("sends a texture's selection only while connected, with an empty renderer; a failure is only logged", async () => {
    const { result } = renderExport({ asset: texture, exportQueueItem: installedItem(texture, files, "/lib/t") });
    await act(() => result.current.sendSelection());
    expect(sent()).toEqual([]);
    await waitFor(() => expect(fakeBridge().listenerCount("host-connected")).toBe(1));
    act(() => fakeBridge().fire("host-connected"));
    await act(() => result.current.sendSelection());
    expect(sent()).toEqual([
      {
        dcc: "BLENDER",
        renderer: "",
        assetType: "TEXTURE",
        pathToAsset: "/lib/t",
        triplanar: false,
        tags: [],
        eventType: "UserSelected",
      },
    ]);
    // Only texture-like assets have a selection to tell.
    const { result: other } = renderExport({
      asset: material,
      exportQueueItem: installedItem(material, files, "/lib/m"),
    });
    await waitFor(() => expect(fakeBridge().listenerCount("host-connected")).toBe(2));
    act(() => fakeBridge().fire("host-connected"));
    await act(() => other.current.sendSelection());
    expect(sent()).toHaveLength(1);
    fakeBridge().fail("send_message", "Socket client is not connected.");
    await act(() => result.current.sendSelection());
    expect(console.error).toHaveBeenCalledWith("Error sending asset selection", "Socket client is not connected.");
    expect(notices()).toEqual([]);
  });
});

describe("Copy and Send buttons", () => {
  const record = (fields: Partial<ExportRecord> = {}) =>
    ({
      exportHandler: vi.fn(async () => undefined),
      exportPending: false,
      exportComplete: false,
      exportError: null,
      ...fields,
    }) as ExportRecord;
  const queues = (entry: Asset) => ({ downloads: [], installQueue: [], exportQueue: [installedItem(entry, [])] });

  it("force their way with the message and stop the click; show nothing for an asset not installed", () => {
    const copy = record();
    const send = record();
    const tile = vi.fn();
    const view = render(
      <InstallTree queues={queues(hdri)}>
        <div onClick={tile}>
          <CopyButton asset={hdri} copyHandler={copy} iconOnly />
          <SendButton asset={hdri} sendHandler={send} message={{ tags: ["sky"] }} />
        </div>
      </InstallTree>,
    );
    fireEvent.click(screen.getByRole("button", { name: "Copy" }));
    fireEvent.click(screen.getByRole("button", { name: "Send" }));
    expect(copy.exportHandler).toHaveBeenCalledWith({ forceCopy: true });
    expect(send.exportHandler).toHaveBeenCalledWith({ forceSend: true, tags: ["sky"] });
    expect(tile).not.toHaveBeenCalled();
    view.rerender(
      <InstallTree queues={queues(hdri)}>
        <SendButton asset={texture} sendHandler={send} />
        <CopyButton asset={hdri} copyHandler={record({ exportError: "x", exportComplete: true })} iconOnly />
      </InstallTree>,
    );
    expect(screen.queryByRole("button", { name: "Send" })).toBeNull();
    expect(screen.getByRole("button", { name: "Export failed" })).toBeInTheDocument();
  });
});

describe("reveal and drag results", () => {
  it.each([
    [
      "Asset not found on disk|File may have been moved/deleted since Wrenfold was opened.",
      "Asset not found on disk",
      "File may have been moved/deleted since Wrenfold was opened.",
    ],
    ["Failed to open File Explorer: gone", "Failed to open File Explorer: gone", ""],
  ])("a reveal failing with %s shows its title and description", async (error, title, description) => {
    fakeBridge().fail("show_in_file_browser", error);
    await showInFileBrowser("/lib/x/a.exr");
    expect(notices()).toEqual([{ title, description, type: "critical" }]);
  });

  it("a drop sends the analytics event; a cancel with a missing file says so", async () => {
    const analytics = { doSendAssetAnalyticsEvent: vi.fn() };
    const item = installedItem(model, [["/lib/m/model.fbx", "fbx"]]);
    await handleDragResult({ result: "Dropped" }, item, analytics);
    expect(analytics.doSendAssetAnalyticsEvent).toHaveBeenCalledWith();
    await handleDragResult({ result: "Cancel" }, item, analytics);
    expect(notices()).toEqual([]);
    fakeBridge().fail("check_file_paths_exist", "File does not exist: /lib/m/model.fbx");
    await handleDragResult({ result: "Cancel" }, item, analytics);
    expect(notices()).toEqual([
      {
        title: "Asset not found",
        description: "Unable to find the file in the specified folder. Please verify the asset folder in Settings.",
        type: "critical",
      },
    ]);
  });
});

describe("drag-out", () => {
  const files: Array<[string, string]> = [
    ["/lib/t/b.hdr", "hdr"],
    ["/lib/t/c.tif", "tif"],
    ["/lib/t/z.exr", "exr"],
  ];
  it.each([
    ["BLENDER", "/lib/t/z.exr"],
    ["HOUDINI", "/lib/t/z.exr"],
    ["CINEMA4D", "/lib/t/z.exr"],
    ["SUBSTANCE_PAINTER", "/lib/t/z.exr"],
    ["UNREAL_ENGINE", "/lib/t/c.tif"],
  ])("for %s drags %s", async (dcc, path) => {
    fakeBridge().answer("plugin:path|resolve_directory", ({ path: relative }: { path: string }) => `/res/${relative}`);
    fakeBridge().answer("plugin:drag|start_drag", null);
    const exportItem = installedItem(hdri, files);
    const { result } = renderHook(() =>
      useDragOut({ draggable: true, exportItem, dcc, record: { doSendAssetAnalyticsEvent: vi.fn() } }),
    );
    result.current({ preventDefault: () => undefined } as never);
    await waitFor(() => expect(fakeBridge().callsOf("plugin:drag|start_drag")).toHaveLength(1));
    expect((fakeBridge().callsOf("plugin:drag|start_drag")[0].args as { item: string[] }).item).toEqual([path]);
  });
});

describe("DetailsActionBar", () => {
  const queues = (...entries: Asset[]) => ({
    downloads: [],
    installQueue: [],
    exportQueue: entries.map((entry) => installedItem(entry, [["/lib/x/a.exr", "exr"]])),
  });
  const controls = () =>
    Array.from(screen.getByTestId("details-action-bar").querySelectorAll("button[aria-label]"))
      .map((button) => button.getAttribute("aria-label"))
      .filter((label) => !/favourite/i.test(label ?? ""));
  const blenderModel = asset({ assetType: "MODEL", assetCode: "M" });
  const unrealStore = { preferences: { ...PREFERENCES, dcc: "UNREAL_ENGINE" }, details: { userAssetsPath: "/lib" } };

  it.each<[string, Asset, Record<string, unknown> | undefined, string[]]>([
    [
      "an installed model: Copy, then its Send face, then reveal",
      blenderModel,
      undefined,
      ["Copy", "Send", "Show in File Browser"],
    ],
    [
      "an installed HDRI for Blender: its Copy face, Send, reveal",
      hdri,
      undefined,
      ["Copy", "Send", "Show in File Browser"],
    ],
    ["an installed HDRI for Unreal Engine: no Send", hdri, unrealStore, ["Copy", "Show in File Browser"]],
    ["a material not installed: the download only", asset({ assetCode: "N" }), undefined, ["Download"]],
  ])("%s", (_name, entry, store, expected) => {
    render(
      <InstallTree queues={queues(blenderModel, hdri)} store={store as never}>
        <DetailsActionBar asset={entry} />
      </InstallTree>,
    );
    expect(controls()).toEqual(expected);
  });

  it("reveals the first file; shows nothing for an asset without files to download", async () => {
    fakeBridge().answer("show_in_file_browser", null);
    const view = render(
      <InstallTree queues={queues(hdri)}>
        <DetailsActionBar asset={hdri} />
      </InstallTree>,
    );
    fireEvent.click(screen.getByRole("button", { name: "Show in File Browser" }));
    await waitFor(() =>
      expect(fakeBridge().callsOf("show_in_file_browser")).toEqual([
        { cmd: "show_in_file_browser", args: { path: "/lib/x/a.exr" } },
      ]),
    );
    view.rerender(
      <InstallTree queues={queues(hdri)}>
        <DetailsActionBar asset={{ ...hdri, uploaded: false }} />
      </InstallTree>,
    );
    expect(screen.queryByTestId("details-action-bar")).toBeNull();
  });
});
