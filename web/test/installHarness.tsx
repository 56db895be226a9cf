// A signed-in provider tree for the installing and sending controls, on the platform fake.
import type { ReactNode } from "react";
import { vi } from "vitest";
import { AuthContext, type AuthValue } from "@/auth/AuthProvider";
import { ConnectionProvider } from "@/connection/ConnectionProvider";
import { DownloadQueueProvider } from "@/downloads/DownloadQueueProvider";
import type { DownloadQueueState } from "@/downloads/queueState";
import type { Preferences } from "@/platform";
import type { Asset } from "@/services";
import { StoreProvider, type StoreState } from "@/state/store";
import { signedInAuth } from "./session";

export const PREFERENCES: Preferences = {
  user_assets_path: "/lib",
  dcc: "BLENDER",
  renderer: "CYCLES",
  image_type: "EXR",
  ports: { blender: 8910, houdini: 8912, unreal_engine: 8911, cinema4d: 8913, substance_painter: 8914 },
};

export const STORE: StoreState = {
  preferences: PREFERENCES,
  details: { defaultDownloadPath: "/cache", defaultUserAssetsPath: "/docs/Quorvane", userAssetsPath: "/lib" },
};

/** The tests' signed-in session, with a sign-out the test can watch. */
export const testSession = (overrides: Partial<AuthValue> = {}): AuthValue => ({
  ...signedInAuth,
  completeLogout: vi.fn(async () => undefined),
  ...overrides,
});

export function asset(overrides: Partial<Asset> = {}): Asset {
  return {
    id: "id-1",
    name: " Old Brick Wall 02 ",
    assetCode: "A",
    productCode: "P",
    assetType: "MATERIAL",
    isFree: true,
    uploaded: true,
    tags: ["brick"],
    ...overrides,
  };
}

export function InstallTree({
  session = testSession(),
  store = STORE,
  queues,
  children,
}: {
  session?: AuthValue;
  store?: StoreState;
  queues?: DownloadQueueState;
  children?: ReactNode;
}) {
  // Given queues stand for the installed library: no scan of the stored folder replaces them.
  const seed = queues
    ? { ...store, preferences: { ...PREFERENCES, ...store.preferences, user_assets_path: "" } }
    : store;
  return (
    <AuthContext.Provider value={session}>
      <StoreProvider initialState={seed}>
        <ConnectionProvider>
          <DownloadQueueProvider initialState={queues}>{children}</DownloadQueueProvider>
        </ConnectionProvider>
      </StoreProvider>
    </AuthContext.Provider>
  );
}

/** An installed item of the export queue for `asset`. */
export const installedItem = (record: Asset, contents: Array<[string, string]>, rootPath = "/lib/x") => ({
  id: `${record.assetCode}-${record.productCode}`,
  name: record.name,
  progress: 100,
  installed: true,
  rootPath,
  contents: contents.map(([filePath, fileExtension]) => ({ filePath, fileExtension })),
});
