import { act, render, renderHook, waitFor } from "@testing-library/react";
import type { ReactNode } from "react";
import {
  downloadQueueReducer,
  DownloadQueueProvider,
  EMPTY_QUEUES,
  findDownload,
  findExportItem,
  findInstallItem,
  pickMainFile,
  queueItemId,
  useDownloadQueue,
  type DownloadQueueAction,
  type DownloadQueueState,
  type QueueItem,
} from "@/downloads/DownloadQueueProvider";
import { fakeBridge } from "@/platform";
import { StoreProvider, type StoreState } from "@/state/store";

const item = (id: string, fields: Partial<QueueItem> = {}): QueueItem => ({ id, name: id, progress: 0, ...fields });
const installed = (id: string) => item(id, { progress: 100, installed: true, rootPath: `/lib/${id}`, contents: [] });
const state = (fields: Partial<DownloadQueueState>): DownloadQueueState => ({ ...EMPTY_QUEUES, ...fields });
const ids = (list: QueueItem[]) => list.map((entry) => entry.id);

describe("downloadQueueReducer", () => {
  it.each<[string, DownloadQueueState, DownloadQueueAction, Partial<Record<keyof DownloadQueueState, string[]>>]>([
    [
      "ADD_DOWNLOAD appends, even a repeated id",
      state({ downloads: [item("a")] }),
      { type: "ADD_DOWNLOAD", payload: item("a") },
      { downloads: ["a", "a"] },
    ],
    [
      "REMOVE_DOWNLOAD drops every item with the id",
      state({ downloads: [item("a"), item("b"), item("a")] }),
      { type: "REMOVE_DOWNLOAD", payload: "a" },
      { downloads: ["b"] },
    ],
    [
      "progress below 100 keeps the item downloading",
      state({ downloads: [item("a")] }),
      { type: "UPDATE_DOWNLOAD_PROGRESS", payload: { id: "a", progress: 45.68 } },
      { downloads: ["a"], installQueue: [] },
    ],
    [
      "progress just below 100 keeps the item downloading",
      state({ downloads: [item("a")] }),
      { type: "UPDATE_DOWNLOAD_PROGRESS", payload: { id: "a", progress: 99.99 } },
      { downloads: ["a"], installQueue: [] },
    ],
    [
      "progress 100 moves every finished item to the install queue in list order",
      state({ downloads: [item("a", { progress: 100 }), item("b"), item("c")], installQueue: [item("z")] }),
      { type: "UPDATE_DOWNLOAD_PROGRESS", payload: { id: "b", progress: 100 } },
      { downloads: ["c"], installQueue: ["z", "a", "b"] },
    ],
    [
      "progress for an unknown id changes nothing",
      state({ downloads: [item("a")], installQueue: [item("b")] }),
      { type: "UPDATE_DOWNLOAD_PROGRESS", payload: { id: "x", progress: 100 } },
      { downloads: ["a"], installQueue: ["b"] },
    ],
    [
      "ADD_TO_INSTALL_QUEUE appends",
      EMPTY_QUEUES,
      { type: "ADD_TO_INSTALL_QUEUE", payload: item("a") },
      { installQueue: ["a"] },
    ],
    [
      "UPDATE_INSTALL_ITEM with installed moves to the export queue",
      state({ installQueue: [item("a"), item("b")], exportQueue: [installed("z")] }),
      { type: "UPDATE_INSTALL_ITEM", payload: { id: "b", updates: { installed: true, rootPath: "/r" } } },
      { installQueue: ["a"], exportQueue: ["z", "b"] },
    ],
    [
      "UPDATE_INSTALL_ITEM for an id not installing changes nothing",
      state({ installQueue: [item("a")] }),
      { type: "UPDATE_INSTALL_ITEM", payload: { id: "x", updates: { installed: true } } },
      { installQueue: ["a"], exportQueue: [] },
    ],
    [
      "REMOVE_FROM_INSTALL_QUEUE drops the id",
      state({ installQueue: [item("a"), item("b")] }),
      { type: "REMOVE_FROM_INSTALL_QUEUE", payload: "a" },
      { installQueue: ["b"] },
    ],
    [
      "ADD_TO_EXPORT_QUEUE appends a present id again",
      state({ exportQueue: [installed("a")] }),
      { type: "ADD_TO_EXPORT_QUEUE", payload: installed("a") },
      { exportQueue: ["a", "a"] },
    ],
    [
      "a batch refuses present ids and keeps ids repeated within it",
      state({ exportQueue: [installed("a")] }),
      { type: "ADD_BATCH_TO_EXPORT_QUEUE", payload: [installed("a"), installed("b"), installed("b"), installed("c")] },
      { exportQueue: ["a", "b", "b", "c"] },
    ],
    [
      "REMOVE_FROM_EXPORT_QUEUE drops the id",
      state({ exportQueue: [installed("a"), installed("b")] }),
      { type: "REMOVE_FROM_EXPORT_QUEUE", payload: "a" },
      { exportQueue: ["b"] },
    ],
    [
      "CLEAR_EXPORT_QUEUE empties only the export queue",
      state({ downloads: [item("d")], exportQueue: [installed("a")] }),
      { type: "CLEAR_EXPORT_QUEUE" },
      { downloads: ["d"], exportQueue: [] },
    ],
    [
      "SET_STATE replaces the state",
      state({ downloads: [item("d")] }),
      { type: "SET_STATE", payload: state({ exportQueue: [installed("e")] }) },
      { downloads: [], exportQueue: ["e"] },
    ],
  ])("%s", (_name, before, action, expected) => {
    const frozen = structuredClone(before);
    const after = downloadQueueReducer(before, action);
    for (const [list, want] of Object.entries(expected))
      expect(ids(after[list as keyof DownloadQueueState])).toEqual(want);
    expect(before).toEqual(frozen);
  });

  it("leaves a finished download in the install queue, not installed, at 100; merges updates into export items", () => {
    const moved = downloadQueueReducer(state({ downloads: [item("a")] }), {
      type: "UPDATE_DOWNLOAD_PROGRESS",
      payload: { id: "a", progress: 100 },
    });
    expect(moved.installQueue).toEqual([{ id: "a", name: "a", progress: 100, installed: false }]);
    const updated = downloadQueueReducer(state({ exportQueue: [installed("a"), installed("a")] }), {
      type: "UPDATE_EXPORT_ITEM",
      payload: { id: "a", updates: { name: "Oak" } },
    });
    expect(updated.exportQueue.map((entry) => entry.name)).toEqual(["Oak", "Oak"]);
  });

  it('fails any other action with "Unhandled action"', () => {
    expect(() => downloadQueueReducer(EMPTY_QUEUES, { type: "NOPE" } as unknown as DownloadQueueAction)).toThrow(
      "Unhandled action",
    );
  });

  it("finds the first item of one list by id; the id is asset code, dash, product code", () => {
    const queues = state({ downloads: [item("a")], installQueue: [item("b")], exportQueue: [installed("c")] });
    expect([findDownload(queues, "a")?.id, findInstallItem(queues, "a"), findExportItem(queues, "c")?.id]).toEqual([
      "a",
      undefined,
      "c",
    ]);
    expect(queueItemId({ assetCode: "A1", productCode: "P-2", type: "HDRI" } as never)).toBe("A1-P-2");
  });
});

describe("pickMainFile", () => {
  const files = (...entries: Array<[string, string]>) =>
    entries.map(([filePath, fileExtension]) => ({ filePath, fileExtension }));
  const folder = files(["/l/m/b.exr", "exr"], ["/l/m/a.jpg", "jpg"], ["/l/m/a_preview.exr", "exr"]);
  it.each<[string, ReturnType<typeof files>, string[], string | undefined]>([
    ["a preferred exr wins", folder, ["exr"], "/l/m/b.exr"],
    ["no preferred match: the first by path", folder, ["tif", "hdr"], "/l/m/a.jpg"],
    ["no preferences: the first by path", folder, [], "/l/m/a.jpg"],
    ["preferences in their order", files(["/a.hdr", "hdr"], ["/b.tif", "tif"]), ["tif", "hdr"], "/b.tif"],
    ["an empty list gives nothing", [], ["exr"], undefined],
    ["upper-case EXR is never a candidate", files(["/a.EXR", "EXR"], ["/b.zqva", "zqva"]), ["exr"], undefined],
    [
      "_preview anywhere in the path is left out",
      files(["/x_preview/a.png", "png"], ["/y/b.png", "png"]),
      [],
      "/y/b.png",
    ],
    ["dictionary order, not byte order", files(["/l/Zebra.png", "png"], ["/l/apple.png", "png"]), [], "/l/apple.png"],
    ["a model's fbx", files(["/m/model.fbx", "fbx"], ["/m/a_preview.jpg", "jpg"]), ["exr"], "/m/model.fbx"],
  ])("%s", (_name, contents, preferred, expected) => {
    expect(pickMainFile(contents, preferred)).toBe(expected);
  });
});

describe("DownloadQueueProvider", () => {
  const manifest = (code: string, rootPath = `/lib/${code}`) => ({
    asset: { assetCode: code, productCode: "P", type: "HDRI" },
    contents: [{ filePath: `${rootPath}/${code}.exr`, fileExtension: "exr" }],
    rootPath,
  });

  const setup = (store: StoreState) =>
    renderHook(() => useDownloadQueue(), {
      wrapper: ({ children }: { children?: ReactNode }) => (
        <StoreProvider initialState={store}>
          <DownloadQueueProvider>{children}</DownloadQueueProvider>
        </StoreProvider>
      ),
    });

  beforeEach(() => {
    fakeBridge().answer("load_manifests", null);
    vi.spyOn(console, "error").mockImplementation(() => undefined);
  });

  it("moves an asset through the queues on the library's events, rounding progress", async () => {
    const { result } = setup({});
    await waitFor(() => expect(fakeBridge().listenerCount("install-complete")).toBe(1));
    const asset = { assetCode: "A", productCode: "P", type: "MATERIAL" };
    act(() => result.current.dispatch({ type: "ADD_DOWNLOAD", payload: { id: "A-P", name: "Oak", progress: 0 } }));
    act(() => fakeBridge().fire("download-progress", { asset, data: 45.6789 }));
    expect(result.current.state.downloads[0].progress).toBe(45.68);
    act(() => fakeBridge().fire("download-progress", { asset, data: 100 }));
    expect(ids(result.current.state.installQueue)).toEqual(["A-P"]);
    const contents = [{ filePath: "/lib/materials/x/a.png", fileExtension: "png" }];
    act(() => fakeBridge().fire("install-complete", { asset, contents, rootPath: "/lib/materials/x", data: "ok" }));
    expect(result.current.state.exportQueue).toEqual([
      { id: "A-P", name: "Oak", progress: 100, installed: true, contents, rootPath: "/lib/materials/x" },
    ]);
  });

  it("drops malformed event payloads and keeps the queues as they were", async () => {
    const { result } = setup({ preferences: { user_assets_path: "/lib" } as never });
    await waitFor(() => expect(fakeBridge().listenerCount("manifests-loaded")).toBe(1));
    act(() => {
      result.current.dispatch({ type: "ADD_DOWNLOAD", payload: { id: "A-P", name: "Oak", progress: 0 } });
      result.current.dispatch({ type: "ADD_TO_INSTALL_QUEUE", payload: { id: "I-P", name: "Inst", progress: 100 } });
    });
    const before = result.current.state;
    act(() => {
      fakeBridge().fire("download-progress", { data: 100 });
      fakeBridge().fire("download-progress", { asset: { assetCode: "A", productCode: "P" }, data: "100" });
      fakeBridge().fire("install-complete", null);
      fakeBridge().fire("install-complete", { asset: { assetCode: "I", productCode: "P" }, contents: [] });
      fakeBridge().fire("manifests-loaded", { manifests: "none" });
    });
    expect(result.current.state).toBe(before);
    act(() => fakeBridge().fire("manifests-loaded", { manifests: [{ asset: {} }, manifest("B")] }));
    expect(ids(result.current.state.exportQueue)).toEqual(["B-P"]);
  });

  it("scans the library folder once it is known, with the listener in place first, in batches", async () => {
    const order: string[] = [];
    const listen = fakeBridge().listen.bind(fakeBridge());
    vi.spyOn(fakeBridge(), "listen").mockImplementation(async (event, handler) => {
      order.push(`listen ${event}`);
      return listen(event, handler);
    });
    fakeBridge().answer("load_manifests", () => {
      order.push("load_manifests");
      fakeBridge().fire("manifests-loaded", { manifests: [manifest("A"), manifest("A")] });
      fakeBridge().fire("manifests-loaded", { manifests: [manifest("A"), manifest("B")] });
      return null;
    });
    const { result } = setup({ preferences: { user_assets_path: "/lib" } as never });
    await waitFor(() => expect(ids(result.current.state.exportQueue)).toEqual(["A-P", "A-P", "B-P"]));
    expect(order.indexOf("listen manifests-loaded")).toBeLessThan(order.indexOf("load_manifests"));
    expect(fakeBridge().callsOf("load_manifests")).toEqual([
      { cmd: "load_manifests", args: { pathToTraverse: "/lib", batchSize: 100 } },
    ]);
    expect(result.current.state.exportQueue[0]).toMatchObject({
      name: "",
      progress: 100,
      installed: true,
      rootPath: "/lib/A",
    });
  });

  it("rescans only for a new non-empty folder, clearing the export queue first; logs a failed scan", async () => {
    function Harness({ folder }: { folder: string }) {
      const seed = { preferences: { user_assets_path: folder } as never };
      return (
        <StoreProvider initialState={seed}>
          <DownloadQueueProvider>
            <Probe />
          </DownloadQueueProvider>
        </StoreProvider>
      );
    }
    let queue: DownloadQueueState = EMPTY_QUEUES;
    function Probe() {
      queue = useDownloadQueue().state;
      return null;
    }
    const scans = () =>
      fakeBridge()
        .callsOf("load_manifests")
        .map((call) => (call.args as { pathToTraverse: string }).pathToTraverse);
    fakeBridge().answer("load_manifests", (args: { pathToTraverse: string }) => {
      const code = args.pathToTraverse === "/a" ? "A" : "B";
      fakeBridge().fire("manifests-loaded", { manifests: [manifest(code, `${args.pathToTraverse}/${code}`)] });
      return null;
    });
    const view = render(<Harness folder="/a" />);
    await waitFor(() => expect(ids(queue.exportQueue)).toEqual(["A-P"]));
    view.rerender(<Harness folder="" />);
    view.rerender(<Harness folder="/a" />);
    await waitFor(() => expect(fakeBridge().listenerCount("manifests-loaded")).toBe(1));
    expect(scans()).toEqual(["/a"]);
    expect(ids(queue.exportQueue)).toEqual(["A-P"]);

    fakeBridge().fail("load_manifests", "Failed to read directory: gone");
    view.rerender(<Harness folder="/b" />);
    expect(queue.exportQueue).toEqual([]);
    await waitFor(() =>
      expect(console.error).toHaveBeenCalledWith("Error loading manifests:", "Failed to read directory: gone"),
    );
    expect(scans()).toEqual(["/a", "/b"]);
  });

  it("drops batches of an earlier folder's scan that arrive after the folder changed", async () => {
    let queue: DownloadQueueState = EMPTY_QUEUES;
    function Probe() {
      queue = useDownloadQueue().state;
      return null;
    }
    const Harness = ({ folder }: { folder: string }) => (
      <StoreProvider initialState={{ preferences: { user_assets_path: folder } as never }}>
        <DownloadQueueProvider>
          <Probe />
        </DownloadQueueProvider>
      </StoreProvider>
    );
    const view = render(<Harness folder="/old" />);
    await waitFor(() => expect(fakeBridge().callsOf("load_manifests")).toHaveLength(1));
    view.rerender(<Harness folder="/new/" />);
    await waitFor(() => expect(fakeBridge().callsOf("load_manifests")).toHaveLength(2));
    await waitFor(() => expect(fakeBridge().listenerCount("manifests-loaded")).toBe(1));
    act(() =>
      fakeBridge().fire("manifests-loaded", {
        manifests: [
          manifest("A", "/old/models/a"),
          manifest("B", "/new/models/b"),
          manifest("C", "/newer/models/c"),
          manifest("D", "\\new\\models\\d"),
        ],
      }),
    );
    expect(queue.exportQueue.map((item) => [item.id, item.rootPath])).toEqual([
      ["B-P", "/new/models/b"],
      ["D-P", "\\new\\models\\d"],
    ]);
  });

  it("keeps an install that finishes into the previous library folder out of the new folder's lists", async () => {
    let value: ReturnType<typeof useDownloadQueue> | undefined;
    function Probe() {
      value = useDownloadQueue();
      return null;
    }
    const Harness = ({ folder }: { folder: string }) => (
      <StoreProvider initialState={{ preferences: { user_assets_path: folder } as never }}>
        <DownloadQueueProvider>
          <Probe />
        </DownloadQueueProvider>
      </StoreProvider>
    );
    const installing = (code: string) => ({ id: `${code}-P`, name: code, progress: 100, installed: false });
    const finished = (code: string, rootPath: string) => ({
      asset: { assetCode: code, productCode: "P", type: "MODEL" },
      contents: [{ filePath: `${rootPath}/${code}.fbx`, fileExtension: "fbx" }],
      rootPath,
      data: `File unzipped successfully to ${rootPath}`,
    });
    const view = render(<Harness folder="/old" />);
    await waitFor(() => expect(fakeBridge().callsOf("load_manifests")).toHaveLength(1));
    act(() => {
      value?.dispatch({ type: "ADD_TO_INSTALL_QUEUE", payload: installing("A") });
      value?.dispatch({ type: "ADD_TO_INSTALL_QUEUE", payload: installing("B") });
    });
    view.rerender(<Harness folder="/new" />);
    await waitFor(() => expect(fakeBridge().callsOf("load_manifests")).toHaveLength(2));
    act(() => {
      fakeBridge().fire("install-complete", finished("A", "/old/models/a"));
      fakeBridge().fire("install-complete", finished("B", "/new/models/b"));
    });
    expect(value?.state.exportQueue.map((item) => [item.id, item.rootPath])).toEqual([["B-P", "/new/models/b"]]);
    expect(value?.state.installQueue).toEqual([]);
  });

  it("fails outside its provider with its message", () => {
    vi.spyOn(console, "error").mockImplementation(() => undefined);
    expect(() => renderHook(() => useDownloadQueue())).toThrow(
      "useDownloadQueue must be used within a DownloadQueueProvider",
    );
  });
});
