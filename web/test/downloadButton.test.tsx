// The download button against the fake maker services (download links) and the platform fake.
import { act, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { startFakeServices, type FakeServices } from "../../tools/fake-services/server.js";
import { overrideSettings } from "@/config/settings";
import { DownloadButton } from "@/export/DownloadButton";
import { downloadFace } from "@/export/downloadFace";
import { downloadName, downloadPaths, typeFolder } from "@/downloads/downloadPaths";
import type { ExportRecord } from "@/export/useAssetExport";
import { fakeBridge } from "@/platform";
import type { Asset } from "@/services";
import { asset as makeAsset, InstallTree, STORE, testSession } from "./installHarness";

let services: FakeServices;
let material: Asset;
beforeAll(async () => {
  services = await startFakeServices({ quiet: true });
  material = services.data.assets.find((entry) => entry.assetType === "MATERIAL") as unknown as Asset;
});
afterAll(() => services.close());
beforeEach(() => {
  overrideSettings({ catalogApiBase: `${services.url}/api` });
  services.clearFaults();
  fakeBridge().answer("plugin:path|resolve", ({ paths }: { paths: string[] }) => paths.join("/"));
  fakeBridge().answer("load_manifests", null);
  vi.spyOn(console, "error").mockImplementation(() => undefined);
});
// Every transfer a test starts is settled before the next test: one transfer per asset holds
// across buttons, so a transfer left running would hold the asset.
let pending: Array<() => void> = [];
function deferredDownload() {
  const control = { finish: (_value: unknown) => undefined as void, fail: (_error: unknown) => undefined as void };
  fakeBridge().answer(
    "download_file",
    () =>
      new Promise((resolve, reject) => {
        control.finish = resolve;
        control.fail = reject;
        pending.push(() => resolve(null));
      }),
  );
  return control;
}
afterEach(async () => {
  overrideSettings();
  await act(async () => pending.forEach((settle) => settle()));
  pending = [];
});

const idleExport = (fields: Partial<ExportRecord> = {}): ExportRecord => ({
  exportHandler: vi.fn(async () => undefined),
  exportPending: false,
  exportComplete: false,
  exportError: null,
  exportErrorDetails: null,
  sendAsset: vi.fn(async () => undefined),
  sendSelection: vi.fn(async () => undefined),
  doSendAssetAnalyticsEvent: vi.fn(),
  isExporting: false,
  ...fields,
});

const notices = () =>
  fakeBridge()
    .emitted.filter((entry) => entry.event === "new-notification")
    .map((entry) => (entry.payload as { title: string }).title);
const face = () => document.querySelector("[data-download-face]")?.getAttribute("data-download-face");

describe("download name and paths", () => {
  it.each<[string, Partial<Asset>, string]>([
    [
      "trims and drops spaces",
      { name: " Old Brick Wall 02 ", productCode: "P", assetCode: "A" },
      "ZQV_P_A_OldBrickWall02",
    ],
    [
      "drops both separators anywhere",
      { name: "a/b\\c d", productCode: "P/..", assetCode: "..\\A" },
      "ZQV_P.._..A_abcd",
    ],
    ["keeps other characters", { name: "Été:1", productCode: "P", assetCode: "A" }, "ZQV_P_A_Été:1"],
  ])("%s", (_name, fields, expected) => {
    expect(downloadName(makeAsset(fields))).toBe(expected);
  });

  it.each([
    ["MATERIAL", "materials"],
    ["TEXTURE", "textures"],
    ["HDRI", "hdris"],
    ["GOBO", "gobos"],
    ["BOKEH_MAPS", "bokeh_maps"],
    ["MODEL", "models"],
    ["BRUSH", "misc"],
    ["constructor", "misc"],
  ])("type %s goes to %s", (type, folder) => {
    expect(typeFolder(type)).toBe(folder);
  });

  it("puts the archive under zqv_downloads and the asset under its type folder", async () => {
    await expect(
      downloadPaths(makeAsset(), { defaultDownloadPath: "/cache", libraryFolder: "/docs/Quorvane" }),
    ).resolves.toEqual({
      archivePath: "/cache/zqv_downloads/ZQV_P_A_OldBrickWall02.zip",
      extractPath: "/docs/Quorvane/materials/ZQV_P_A_OldBrickWall02",
    });
  });
});

describe("download button face", () => {
  const none: Parameters<typeof downloadFace>[0] = {
    exportStatus: undefined,
    installed: false,
    installing: false,
    downloading: false,
    requesting: false,
    libraryKnown: true,
  };
  it.each<[string, Partial<typeof none>, string]>([
    ["export error wins over installed", { exportStatus: "error", installed: true }, "error"],
    ["export complete", { exportStatus: "complete", installed: true }, "complete"],
    ["export running", { exportStatus: "pending", installed: true }, "pending"],
    [
      "installed wins over installing and downloading",
      { installed: true, installing: true, downloading: true },
      "installed",
    ],
    ["installing", { installing: true, downloading: true, requesting: true }, "installing"],
    ["downloading", { downloading: true, requesting: true }, "downloading"],
    ["requesting", { requesting: true }, "requesting"],
    ["installed before the library scan has answered", { installed: true, libraryKnown: false }, "installed"],
    ["not yet known as installed before the library scan has answered", { libraryKnown: false }, "checking"],
    ["otherwise ready", {}, "ready"],
  ])("%s", (_name, facts, expected) => {
    expect(downloadFace({ ...none, ...facts })).toBe(expected);
  });
});

describe("DownloadButton", () => {
  it("downloads, shows progress and installing, then runs the owner's export; clicks stay on the button", async () => {
    deferredDownload();
    const pageTag = vi.fn();
    vi.stubGlobal("gtag", pageTag);
    const record = idleExport();
    const tileClick = vi.fn();
    render(
      <InstallTree>
        <div onClick={tileClick}>
          <DownloadButton asset={material} iconButton exportHandler={record} />
        </div>
      </InstallTree>,
    );
    fireEvent.click(await screen.findByRole("button", { name: "Download" }));
    await waitFor(() => expect(face()).toBe("downloading"));
    const name = downloadName(material);
    expect(pageTag.mock.calls).toEqual([
      [
        "event",
        "download",
        {
          name: material.name,
          assetCode: material.assetCode,
          productCode: material.productCode,
          isFree: material.isFree,
        },
      ],
    ]);
    vi.unstubAllGlobals();
    const [call] = fakeBridge().callsOf("download_file");
    expect(call.args).toEqual({
      url: expect.stringMatching(new RegExp(`^${services.url}/archives/${material.assetCode}\\.zip\\?signature=`)),
      filePath: `/cache/zqv_downloads/${name}.zip`,
      extractPath: `/lib/materials/${name}`,
      asset: { assetCode: material.assetCode, type: "MATERIAL", productCode: material.productCode },
    });
    const event = { assetCode: material.assetCode, type: "MATERIAL", productCode: material.productCode };
    act(() => fakeBridge().fire("download-progress", { asset: event, data: 37.5 }));
    expect(screen.getByRole("progressbar")).toHaveAttribute("aria-valuenow", "37.5");
    act(() => fakeBridge().fire("download-progress", { asset: event, data: 100 }));
    expect(face()).toBe("installing");
    act(() =>
      fakeBridge().fire("install-complete", { asset: event, contents: [], rootPath: `/lib/materials/${name}` }),
    );
    fireEvent.click(screen.getByRole("button", { name: "Send" }));
    expect(record.exportHandler).toHaveBeenCalledWith();
    expect(tileClick).not.toHaveBeenCalled();
  });

  it("starts one transfer per asset even when two buttons offer it", async () => {
    const transfer = deferredDownload();
    render(
      <InstallTree>
        <DownloadButton asset={material} iconButton exportHandler={idleExport()} />
        <DownloadButton asset={material} exportHandler={idleExport()} />
      </InstallTree>,
    );
    const [tile, panel] = await screen.findAllByRole("button", { name: "Download" });
    fireEvent.click(tile);
    fireEvent.click(panel);
    await waitFor(() => expect(fakeBridge().callsOf("download_file")).toHaveLength(1));
    await act(async () => transfer.finish(null));
    expect(fakeBridge().callsOf("download_file")).toHaveLength(1);
  });

  it.each<[string, Parameters<FakeServices["addFault"]>[0], string, boolean]>([
    ["401", { status: 401, body: { error: "no" } }, "Session Expired", true],
    ["403", { status: 403, body: { error: "no" } }, "Session Expired", true],
    ["500", { status: 500, body: { error: "boom" } }, "Download Error", false],
    ["an answer without url", { status: 201, body: {} }, "Download Error", false],
    ["a url that is not a web address", { status: 201, body: { url: "file:///etc/passwd" } }, "Download Error", false],
  ])("a link request answered with %s shows %s", async (_name, fault, title, signsOut) => {
    services.addFault({ path: "/api/customers/v3/customers/user-1/download-links", method: "POST", ...fault });
    fakeBridge().answer("download_file", null);
    const session = testSession();
    const onDownloadComplete = vi.fn();
    render(
      <InstallTree session={session}>
        <DownloadButton asset={material} exportHandler={idleExport()} onDownloadComplete={onDownloadComplete} />
      </InstallTree>,
    );
    fireEvent.click(await screen.findByRole("button", { name: "Download" }));
    await waitFor(() => expect(notices()).toEqual([title]));
    expect(session.completeLogout).toHaveBeenCalledTimes(signsOut ? 1 : 0);
    expect(fakeBridge().callsOf("download_file")).toEqual([]);
    expect(onDownloadComplete).not.toHaveBeenCalled();
    expect(face()).toBe("ready");
  });

  it("starts nothing and shows nothing while the default folders are unknown", async () => {
    const log = vi.spyOn(console, "log").mockImplementation(() => undefined);
    const onDownloadComplete = vi.fn();
    render(
      <InstallTree store={{ ...STORE, details: {} }}>
        <DownloadButton asset={material} exportHandler={idleExport()} onDownloadComplete={onDownloadComplete} />
      </InstallTree>,
    );
    fireEvent.click(await screen.findByRole("button", { name: "Download" }));
    await waitFor(() => expect(onDownloadComplete).toHaveBeenCalled());
    expect(log).toHaveBeenCalledWith(`Download URL unavailable for Asset ${material.id}`);
    expect(fakeBridge().callsOf("download_file")).toEqual([]);
    expect(notices()).toEqual([]);
  });

  it("a failed transfer after 100 % leaves no item in any queue and offers the download again", async () => {
    const transfer = deferredDownload();
    render(
      <InstallTree store={{ ...STORE, details: { ...STORE.details, userAssetsPath: "" } }}>
        <DownloadButton asset={material} exportHandler={idleExport()} />
      </InstallTree>,
    );
    fireEvent.click(await screen.findByRole("button", { name: "Download" }));
    await waitFor(() => expect(face()).toBe("downloading"));
    expect((fakeBridge().callsOf("download_file")[0].args as { extractPath: string }).extractPath).toMatch(
      /^\/docs\/Quorvane\/materials\//,
    );
    const event = { assetCode: material.assetCode, type: "MATERIAL", productCode: material.productCode };
    act(() => fakeBridge().fire("download-progress", { asset: event, data: 100 }));
    expect(face()).toBe("installing");
    await act(async () => transfer.fail("Failed to unzip file"));
    expect(face()).toBe("ready");
    expect(notices()).toEqual(["Download Error"]);
  });

  // Triplanar is for materials, and for every application but Unreal Engine (none chosen counts).
  it.each<[string, string, string | undefined, boolean]>([
    ["a material, no application", "MATERIAL", undefined, true],
    ...["BLENDER", "HOUDINI", "CINEMA4D", "SUBSTANCE_PAINTER"].map((dcc): [string, string, string, boolean] => [
      `a material for ${dcc}`,
      "MATERIAL",
      dcc,
      true,
    ]),
    ["a material for Unreal Engine", "MATERIAL", "UNREAL_ENGINE", false],
    ["a model for Blender", "MODEL", "BLENDER", false],
  ])("installed, %s: triplanar offered as the table says", (_name, assetType, dcc, offered) => {
    const record = { ...material, assetType };
    const item = {
      id: `${record.assetCode}-${record.productCode}`,
      name: "",
      progress: 100,
      installed: true,
      rootPath: "/r",
      contents: [],
    };
    render(
      <InstallTree
        store={{ ...STORE, preferences: { ...STORE.preferences!, dcc: dcc as string } }}
        queues={{ downloads: [], installQueue: [], exportQueue: [item] }}
      >
        <DownloadButton asset={record} exportHandler={idleExport()} />
      </InstallTree>,
    );
    expect(face()).toBe("installed");
    expect(screen.queryByRole("button", { name: "Triplanar options" }) !== null).toBe(offered);
  });

  it("shows the owner's export error over the installed face", () => {
    const item = {
      id: `${material.assetCode}-${material.productCode}`,
      name: "",
      progress: 100,
      installed: true,
      rootPath: "/r",
      contents: [],
    };
    render(
      <InstallTree queues={{ downloads: [], installQueue: [], exportQueue: [item] }}>
        <DownloadButton asset={material} exportHandler={idleExport({ exportError: "An unknown error occurred" })} />
      </InstallTree>,
    );
    expect(face()).toBe("error");
  });
});

describe("DownloadButton before the library is known", () => {
  const other = () => ({ ...material, id: "id-other", assetCode: "OTHER", productCode: "P9" }) as Asset;
  const faceOf = (code: string) =>
    document.querySelector(`[data-asset="${code}"] [data-download-face]`)?.getAttribute("data-download-face");

  type HeldScan = { finish: () => void; fail: () => void };
  // A restart: the preferences answer first, then the scan lists the installed asset, then answers.
  it.each([
    ["answers", (scan: HeldScan) => scan.finish()],
    ["fails", (scan: HeldScan) => scan.fail()],
  ])("offers no download until the scan of the library %s", async (_name, settle) => {
    const scan: HeldScan = { finish: () => undefined, fail: () => undefined };
    fakeBridge().answer(
      "load_manifests",
      () =>
        new Promise((resolve, reject) => {
          scan.finish = () => resolve(null);
          scan.fail = () => reject("Failed to read directory: gone");
        }),
    );
    const tree = (store: typeof STORE) => (
      <InstallTree store={store}>
        <span data-asset={material.assetCode}>
          <DownloadButton asset={material} iconButton exportHandler={idleExport()} />
        </span>
        <span data-asset="OTHER">
          <DownloadButton asset={other()} iconButton exportHandler={idleExport()} />
        </span>
      </InstallTree>
    );
    const { rerender } = render(tree({ details: STORE.details, loaded: { preferences: false, user: true } }));
    expect([faceOf(material.assetCode), faceOf("OTHER")]).toEqual(["checking", "checking"]);

    rerender(tree({ ...STORE, loaded: { preferences: true, user: true } }));
    await waitFor(() => expect(fakeBridge().callsOf("load_manifests")).toHaveLength(1));
    expect([faceOf(material.assetCode), faceOf("OTHER")]).toEqual(["checking", "checking"]);

    const installed = { assetCode: material.assetCode, type: "MATERIAL", productCode: material.productCode };
    act(() =>
      fakeBridge().fire("manifests-loaded", {
        manifests: [{ asset: installed, contents: [], rootPath: "/lib/materials/x" }],
      }),
    );
    expect([faceOf(material.assetCode), faceOf("OTHER")]).toEqual(["installed", "checking"]);

    await act(async () => settle(scan));
    expect([faceOf(material.assetCode), faceOf("OTHER")]).toEqual(["installed", "ready"]);
    expect(screen.getAllByRole("button", { name: "Download" })).toHaveLength(1);
  });

  it("waits again for the scan of a newly chosen library folder", async () => {
    const scans: Array<() => void> = [];
    fakeBridge().answer("load_manifests", () => new Promise((resolve) => scans.push(() => resolve(null))));
    const tree = (folder: string) => (
      <InstallTree store={{ ...STORE, preferences: { ...STORE.preferences!, user_assets_path: folder } }}>
        <DownloadButton asset={material} iconButton exportHandler={idleExport()} />
      </InstallTree>
    );
    const { rerender } = render(tree("/lib"));
    await waitFor(() => expect(scans).toHaveLength(1));
    await act(async () => scans[0]());
    expect(face()).toBe("ready");
    rerender(tree("/other"));
    await waitFor(() => expect(scans).toHaveLength(2));
    expect(face()).toBe("checking");
    await act(async () => scans[1]());
    expect(face()).toBe("ready");
  });
});
