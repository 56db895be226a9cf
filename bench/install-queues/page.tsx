// The bench page: 20 download buttons and the queues on the platform fake, driven from bench.mjs
// through window.bench. The native side is played by the fake: progress events every 250 ms per
// asset, and a library scan delivered as separate event batches.
import { Profiler } from "react";
import { createRoot } from "react-dom/client";
import { MemoryRouter } from "react-router";
import { AuthContext } from "@/auth/AuthProvider";
import { overrideSettings } from "@/config/settings";
import { ConnectionProvider } from "@/connection/ConnectionProvider";
import { DownloadButton } from "@/export/DownloadButton";
import {
  DownloadQueueProvider,
  useDownloadQueue,
  useDownloadQueueDispatch,
  type DownloadQueueAction,
} from "@/downloads/DownloadQueueProvider";
import { useExportRecords } from "@/export/useExportRecords";
import { fakeBridge } from "@/platform";
import type { Asset } from "@/services";
import { StoreProvider, type StoreState } from "@/state/store";
import { ViewStateProvider } from "@/state/viewState";
import { AssetTile } from "@/tiles/AssetTile";
import { ContextMenuProvider } from "@/ui/menu/ContextMenuProvider";
import { signedInAuth } from "../../web/test/session";

declare global {
  interface Window {
    bench: {
      ready: boolean;
      queues: () => {
        downloads: number;
        installQueue: number;
        exportQueue: number;
      };
      scanLibrary: (assets: number, batchSize: number) => void;
      showTiles: (count: number) => void;
      tileRenders: Map<string, number>;
      startDownload: (id: string) => void;
      fire: (event: string, payload: unknown) => void;
    };
  }
}

const params = new URLSearchParams(location.search);
overrideSettings({ catalogApiBase: `${params.get("services")}/api` });
const assets = (window as unknown as { benchAssets: Asset[] }).benchAssets ?? [];

const session = signedInAuth;

const bridge = fakeBridge();
bridge.answer("plugin:path|resolve", ({ paths }: { paths: string[] }) => paths.join("/"));
bridge.answer("check_file_paths_exist", true);
let libraryScan: { assets: number; batchSize: number } = {
  assets: 0,
  batchSize: 100,
};
bridge.answer("load_manifests", () => {
  // One event per batch, each in its own task, as the native side delivers them.
  const { assets: count, batchSize } = libraryScan;
  for (let start = 0; start < count; start += batchSize) {
    setTimeout(() => {
      const manifests = [];
      for (let i = start; i < Math.min(count, start + batchSize); i++) {
        const root = `/lib/models/ZQV_P${i}_A${i}_Asset${i}`;
        manifests.push({
          asset: { assetCode: `A${i}`, type: "MODEL", productCode: `P${i}` },
          contents: [
            { filePath: `${root}/model.fbx`, fileExtension: "fbx" },
            { filePath: `${root}/albedo.png`, fileExtension: "png" },
          ],
          rootPath: root,
        });
      }
      bridge.fire("manifests-loaded", { manifests });
    }, 0);
  }
  return null;
});
// Each download reports progress every 250 ms for 5 s, then installs.
bridge.answer("download_file", ({ asset, extractPath }: { asset: unknown; extractPath: string }) => {
  return new Promise((resolve) => {
    let step = 0;
    const timer = setInterval(() => {
      step += 1;
      const data = step >= 20 ? 100 : step * 4.987;
      bridge.fire("download-progress", { asset, data });
      if (data === 100) {
        clearInterval(timer);
        bridge.fire("install-complete", {
          asset,
          data: `File unzipped successfully to ${extractPath}`,
          contents: [{ filePath: `${extractPath}/a.png`, fileExtension: "png" }],
          rootPath: extractPath,
        });
        resolve(null);
      }
    }, 250);
  });
});

function Tile({ asset }: { asset: Asset }) {
  const { main } = useExportRecords(asset, "/docs/Quorvane");
  return (
    <div data-asset-tile style={{ width: 200 }}>
      {asset.name} <DownloadButton asset={asset} iconButton exportHandler={main} />
    </div>
  );
}

function Probe() {
  const { state } = useDownloadQueue();
  window.bench.queues = () => ({
    downloads: state.downloads.length,
    installQueue: state.installQueue.length,
    exportQueue: state.exportQueue.length,
  });
  return null;
}

function App({ store }: { store: StoreState }) {
  return (
    <AuthContext.Provider value={session}>
      <StoreProvider initialState={store}>
        <ConnectionProvider>
          <DownloadQueueProvider>
            <Probe />
            {assets.map((asset) => (
              <Tile key={asset.id} asset={asset} />
            ))}
          </DownloadQueueProvider>
        </ConnectionProvider>
      </StoreProvider>
    </AuthContext.Provider>
  );
}

let dispatchQueue: (action: DownloadQueueAction) => void = () => undefined;
function QueueDispatch() {
  dispatchQueue = useDownloadQueueDispatch();
  return null;
}

/** `count` real asset tiles (the grids' card) in the providers they read, each one's renders counted. */
function TileWall({ count }: { count: number }) {
  const wall = Array.from({ length: count }, (_, i) => ({
    ...assets[i % assets.length],
    id: `tile-${i}`,
    name: `Tile ${i}`,
    assetCode: `T${i}`,
    productCode: "P",
  }));
  const counted = (id: string) => () => window.bench.tileRenders.set(id, (window.bench.tileRenders.get(id) ?? 0) + 1);
  return (
    <MemoryRouter initialEntries={["/assets"]}>
      <AuthContext.Provider value={session}>
        <StoreProvider initialState={{ details, preferences: { dcc: "BLENDER" } as never }}>
          <ConnectionProvider>
            <DownloadQueueProvider>
              <QueueDispatch />
              <ContextMenuProvider>
                <ViewStateProvider>
                  <div style={{ display: "grid", gridTemplateColumns: "repeat(10, 180px)" }}>
                    {wall.map((asset) => (
                      <Profiler key={asset.id} id={asset.id} onRender={counted(asset.id)}>
                        <AssetTile asset={asset} />
                      </Profiler>
                    ))}
                  </div>
                </ViewStateProvider>
              </ContextMenuProvider>
            </DownloadQueueProvider>
          </ConnectionProvider>
        </StoreProvider>
      </AuthContext.Provider>
    </MemoryRouter>
  );
}

const details = {
  defaultDownloadPath: "/cache",
  defaultUserAssetsPath: "/docs/Quorvane",
  userAssetsPath: "",
};
const root = createRoot(document.getElementById("root")!);
window.bench = {
  ready: true,
  queues: () => ({ downloads: 0, installQueue: 0, exportQueue: 0 }),
  // Setting the library folder starts the provider's scan.
  scanLibrary: (count, batchSize) => {
    libraryScan = { assets: count, batchSize };
    root.render(<App store={{ details, preferences: { user_assets_path: "/lib" } as never }} />);
  },
  showTiles: (count) => root.render(<TileWall count={count} />),
  tileRenders: new Map(),
  startDownload: (id) => dispatchQueue({ type: "ADD_DOWNLOAD", payload: { id, name: id, progress: 0 } }),
  fire: (event, payload) => bridge.fire(event, payload),
};
root.render(<App store={{ details }} />);
