// The asset tile: picture, selection timer, details, context menu and the favourite heart.
import { act, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { Profiler, type ReactNode } from "react";
import { createMemoryRouter, RouterProvider } from "react-router";
import { startFakeServices, type FakeServices } from "../../tools/fake-services/server.js";
import { overrideSettings } from "@/config/settings";
import { useAssetExport } from "@/export/useAssetExport";
import type { Asset } from "@/services";
import { useDownloadQueueDispatch } from "@/downloads/DownloadQueueProvider";
import { CARD_SIZE_KEY, useDetailsAsset } from "@/state/viewState";
import { AssetTile, SHADERBALL, tilePicture } from "@/tiles/AssetTile";
import { fakeBridge } from "@/platform";
import { installObservers, Providers } from "./browseHarness";
import { PREFERENCES } from "./installHarness";
import { PlaylistProvider, usePlaylistDialog } from "@/playlists/PlaylistProvider";

const sendSelection = vi.fn(async () => undefined);
vi.mock("@/export/useAssetExport", async (original) => {
  const actual = await original<typeof import("@/export/useAssetExport")>();
  return { ...actual, useAssetExport: vi.fn((inputs) => ({ ...actual.useAssetExport(inputs), sendSelection })) };
});

let services: FakeServices;
beforeAll(async () => {
  services = await startFakeServices({ quiet: true });
});
afterAll(() => services.close());
beforeEach(() => {
  installObservers();
  overrideSettings({ catalogApiBase: `${services.url}/api` });
  services.clearFaults();
  sendSelection.mockClear();
});
afterEach(() => overrideSettings());

const image = (id: string, imageType: string, ranking?: number) => ({
  id,
  path: `https://img.test/${id}`,
  imageType,
  ranking,
});
const ASSET = {
  id: "asset-001",
  name: "Oak Planks",
  assetCode: "QV-MAT-001",
  productCode: "PRD001",
  assetType: "MATERIAL",
  status: "PUBLISHED",
  uploaded: true,
  tags: ["wood"],
  thumbnailImage: image("t", "THUMBNAIL"),
  images: [image("p2", "PREVIEW", 2), image("t", "THUMBNAIL"), image("p1", "PREVIEW", 1)],
  assetCollections: [{ id: "col-kitchen", name: "Modern Kitchen" }],
} as Asset;

function DetailsProbe() {
  return <output data-testid="details">{useDetailsAsset()?.name ?? ""}</output>;
}

function mount(asset = ASSET, store = {}) {
  const router = createMemoryRouter(
    [
      {
        path: "*",
        element: (
          <Providers store={store}>
            <AssetTile asset={asset} />
            <DetailsProbe />
          </Providers>
        ),
      },
    ],
    { initialEntries: ["/assets"] },
  );
  render(<RouterProvider router={router} />);
  return { tile: screen.getByRole("gridcell", { name: asset.name }), router };
}

describe("asset tile", () => {
  it.each([
    [2, ASSET, "https://img.test/t"],
    [3, ASSET, "https://img.test/p1"],
    [2, { ...ASSET, thumbnailImage: null }, SHADERBALL],
    [2, { ...ASSET, thumbnailImage: { id: "x", path: "javascript:alert(1)", imageType: "THUMBNAIL" } }, SHADERBALL],
  ])("card size %i shows %#", (size, asset, picture) => expect(tilePicture(asset as Asset, size)).toBe(picture));

  it("shows the preview at card size 3 from the stored choice", () => {
    window.localStorage.setItem(CARD_SIZE_KEY, "3");
    mount();
    expect(screen.getByRole("img", { name: "Oak Planks" })).toHaveAttribute("src", "https://img.test/p1");
  });

  it("three clicks within 100 ms select once and send one selection; a double click opens the details", async () => {
    vi.useFakeTimers();
    try {
      const { tile } = mount();
      fireEvent.click(tile);
      fireEvent.click(tile);
      fireEvent.click(tile);
      expect(tile).toHaveAttribute("aria-selected", "true");
      act(() => vi.advanceTimersByTime(100));
      expect(sendSelection).toHaveBeenCalledTimes(1);
      fireEvent.doubleClick(tile);
      expect(screen.getByTestId("details")).toHaveTextContent("Oak Planks");
    } finally {
      vi.useRealTimers();
    }
  });

  it("opens its context menu at the pointer's page position", async () => {
    const { tile, router } = mount();
    Object.defineProperty(window, "scrollY", { configurable: true, value: 300 });
    fireEvent.contextMenu(tile, { clientX: 40, clientY: 50 });
    const menu = screen.getByRole("menu");
    expect(menu.style.position).toBe("absolute");
    expect(screen.getAllByRole("menuitem").map((item) => item.textContent)).toEqual([
      "See Details",
      "Go to Collection",
      "",
      "Create New Playlist",
    ]);
    fireEvent.click(screen.getByText("Go to Collection"));
    expect(router.state.location.search).toBe("?collectionId=col-kitchen");
    Object.defineProperty(window, "scrollY", { configurable: true, value: 0 });
  });

  it('"Send Asset" from the menu of an installed HDRI sends it with its tags', async () => {
    const hdri = { ...ASSET, assetType: "HDRI", tags: ["sky", "dusk"] } as Asset;
    fakeBridge().answer("load_manifests", () => {
      fakeBridge().fire("manifests-loaded", {
        manifests: [
          {
            asset: { assetCode: hdri.assetCode, productCode: hdri.productCode, type: "HDRI" },
            contents: [{ filePath: "/lib/hdris/h/h.exr", fileExtension: "exr" }],
            rootPath: "/lib/hdris/h",
          },
        ],
      });
      return null;
    });
    fakeBridge().answer("check_file_paths_exist", true);
    fakeBridge().answer("send_message", "Message sent successfully.");
    vi.spyOn(console, "log").mockImplementation(() => undefined);
    const { tile } = mount(hdri, {
      preferences: { ...PREFERENCES, user_assets_path: "/lib" },
      details: { userAssetsPath: "/lib" },
    });
    await waitFor(() => expect(tile.querySelector('[data-download-face="installed"]')).not.toBeNull());
    fireEvent.contextMenu(tile, { clientX: 40, clientY: 50 });
    fireEvent.click(screen.getByText("Send Asset"));
    await waitFor(() => expect(fakeBridge().callsOf("send_message")).toHaveLength(1));
    expect(fakeBridge().callsOf("send_message")[0].args).toMatchObject({
      assetType: "HDRI",
      pathToAsset: "/lib/hdris/h",
      forceSend: true,
      tags: ["sky", "dusk"],
    });
  });

  it("the heart flips at once, keeps its state when the service accepts and flips back when it fails", async () => {
    mount();
    const heart = await screen.findByRole("button", { name: "Add to favourites" });
    fireEvent.click(heart);
    expect(screen.getByRole("button", { name: "Remove from favourites" })).toBeInTheDocument();
    await waitFor(() =>
      expect(services.requests.some((r) => r.method === "POST" && r.path.endsWith("/favourites"))).toBe(true),
    );
    vi.spyOn(console, "error").mockImplementation(() => undefined);
    services.addFault({ path: "/api/customers/v3/customers/user-1/favourites", method: "DELETE", status: 500 });
    fireEvent.click(screen.getByRole("button", { name: "Remove from favourites" }));
    await screen.findByRole("button", { name: "Add to favourites" });
    await waitFor(() =>
      expect(services.requests.some((r) => r.method === "DELETE" && r.path.endsWith("/favourites"))).toBe(true),
    );
    await screen.findByRole("button", { name: "Remove from favourites" });
    expect(vi.mocked(useAssetExport)).toHaveBeenCalled();
  });

  /** Twelve tiles, each under a profiler; the map counts each tile's renders by asset id. */
  async function renderCountedTiles(idPrefix: string, codePrefix: string, extra?: ReactNode) {
    const assets = Array.from({ length: 12 }, (_, i) => ({
      ...ASSET,
      id: `${idPrefix}${i}`,
      name: `Tile ${i}`,
      assetCode: `${codePrefix}${i}`,
    })) as Asset[];
    const renders = new Map<string, number>();
    const counted = (id: string) => () => renders.set(id, (renders.get(id) ?? 0) + 1);
    const router = createMemoryRouter(
      [
        {
          path: "*",
          element: (
            <Providers>
              {extra}
              {assets.map((asset) => (
                <Profiler key={asset.id} id={asset.id} onRender={counted(asset.id)}>
                  <AssetTile asset={asset} />
                </Profiler>
              ))}
            </Providers>
          ),
        },
      ],
      { initialEntries: ["/assets"] },
    );
    render(<RouterProvider router={router} />);
    await screen.findAllByRole("button", { name: "Add to favourites" });
    await act(async () => undefined);
    return renders;
  }

  it("a progress event re-renders only its asset's tile; opening the menu and pointing at its submenu none", async () => {
    let dispatch: ReturnType<typeof useDownloadQueueDispatch> = () => undefined;
    function Dispatcher() {
      dispatch = useDownloadQueueDispatch();
      return null;
    }
    const renders = await renderCountedTiles("t", "C", <Dispatcher />);
    const event = { assetCode: "C3", productCode: ASSET.productCode, type: "MATERIAL" };
    act(() => dispatch({ type: "ADD_DOWNLOAD", payload: { id: `C3-${ASSET.productCode}`, name: "", progress: 0 } }));
    renders.clear();
    act(() => fakeBridge().fire("download-progress", { asset: event, data: 40 }));
    expect([...renders.keys()]).toEqual(["t3"]);

    renders.clear();
    fireEvent.contextMenu(screen.getByRole("gridcell", { name: "Tile 5" }), { clientX: 10, clientY: 10 });
    expect(screen.getByRole("menu")).toBeInTheDocument();
    fireEvent.mouseEnter(screen.getByText("Create New Playlist"));
    expect([...renders.keys()]).toEqual([]);
  });

  it("a click redraws the tile it selects and the one it leaves, no other tile of the grid", async () => {
    const renders = await renderCountedTiles("s", "S");
    const tile = (name: string) => screen.getByRole("gridcell", { name });

    renders.clear();
    fireEvent.click(tile("Tile 2"));
    expect([...renders.keys()]).toEqual(["s2"]);
    expect(tile("Tile 2")).toHaveAttribute("aria-selected", "true");

    renders.clear();
    fireEvent.click(tile("Tile 7"));
    expect([...renders.keys()].sort()).toEqual(["s2", "s7"]);
    expect(tile("Tile 2")).toHaveAttribute("aria-selected", "false");
    expect(tile("Tile 7")).toHaveAttribute("aria-selected", "true");
  });

  it("opening the playlist dialog from one tile's menu re-renders no tile", async () => {
    const assets = Array.from({ length: 6 }, (_, i) => ({
      ...ASSET,
      id: `p${i}`,
      name: `Tile ${i}`,
      assetCode: `P${i}`,
    }));
    const renders = new Map<string, number>();
    const counted = (id: string) => () => renders.set(id, (renders.get(id) ?? 0) + 1);
    function DialogProbe() {
      const { activeModal, isPlaylistModalOpen } = usePlaylistDialog();
      const asked = activeModal?.type === "create" ? activeModal.assetId : "";
      return <output data-testid="dialog">{isPlaylistModalOpen ? `open ${asked}` : "closed"}</output>;
    }
    const router = createMemoryRouter(
      [
        {
          path: "*",
          element: (
            <Providers>
              <PlaylistProvider>
                <DialogProbe />
                {assets.map((asset) => (
                  <Profiler key={asset.id} id={asset.id} onRender={counted(asset.id)}>
                    <AssetTile asset={asset as Asset} />
                  </Profiler>
                ))}
              </PlaylistProvider>
            </Providers>
          ),
        },
      ],
      { initialEntries: ["/assets"] },
    );
    render(<RouterProvider router={router} />);
    await screen.findAllByRole("button", { name: "Add to favourites" });
    await act(async () => undefined);
    fireEvent.contextMenu(screen.getByRole("gridcell", { name: "Tile 2" }), { clientX: 10, clientY: 10 });
    renders.clear();
    fireEvent.click(screen.getByText("Create New Playlist"));
    expect(screen.getByTestId("dialog")).toHaveTextContent("open p2");
    expect([...renders.keys()]).toEqual([]);
  });
});
