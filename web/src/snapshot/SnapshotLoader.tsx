// Fetches the catalogue snapshot through the core and hands its decrypted asset list to the tag search.
import { useEffect, useRef, useState, type ReactNode } from "react";
import { useAuth } from "@/auth/AuthProvider";
import { sessionKey } from "@/auth/sessionKey";
import { settings } from "@/config/settings";
import { downloadAssetSnapshot, listen, readTextFile, type Unlisten } from "@/platform";
import { AssetSearchProvider } from "@/search/AssetSearchProvider";
import type { SnapshotAsset } from "@/search/snapshotAsset";
import { fetchSnapshotInfo } from "@/services";
import { base64ToBytes, decryptSnapshot, parseSnapshot } from "./decryptSnapshot";

export const SNAPSHOT_ID_KEY = "zqvwrenfold_assetSnapshotId";

const NO_ASSETS: SnapshotAsset[] = [];

function storedSnapshotId(): string | null {
  try {
    return window.localStorage.getItem(SNAPSHOT_ID_KEY);
  } catch {
    return null;
  }
}

function storeSnapshotId(id: string | null) {
  try {
    if (id === null) window.localStorage.removeItem(SNAPSHOT_ID_KEY);
    else window.localStorage.setItem(SNAPSHOT_ID_KEY, id);
  } catch (error) {
    console.error("Failed to store the snapshot id", error);
  }
}

export function SnapshotLoader({ children }: { children?: ReactNode }) {
  const { authn, accessToken } = useAuth();
  const requested = useRef(false);
  const read = useRef(false);
  const readFailed = useRef(false);
  const assetList = useRef<SnapshotAsset[]>(NO_ASSETS);
  const [loaded, setLoaded] = useState(false);
  const token = useRef(accessToken);
  token.current = accessToken;

  useEffect(() => {
    let unlisten: Unlisten | undefined;
    let active = true;

    const readSnapshot = async (path: unknown) => {
      if (read.current) return;
      try {
        console.log("Snapshot ready. Resolving path...");
        console.log("Reading as base64...");
        const text = await readTextFile(String(path));
        console.log("Reading snapshot file...", path);
        const bytes = base64ToBytes(text);
        console.log("Unpacking snapshot file...");
        const assets = parseSnapshot(await decryptSnapshot(bytes, settings().dataKey));
        if (read.current) return;
        assetList.current = assets;
        read.current = true;
        setLoaded(true);
      } catch (error) {
        console.error("Error loading snapshot file:", error);
        // The stored file cannot serve: the next request downloads it afresh.
        readFailed.current = true;
        storeSnapshotId(null);
      }
    };

    const request = async () => {
      if (requested.current || !authn || !token.current) return;
      try {
        const info = await fetchSnapshotInfo(token.current);
        if (!info || !info.assets || info.id === undefined || info.id === null || info.id === "") {
          console.log("No asset snapshot available or missing ID.");
          return;
        }
        const id = String(info.id);
        const stored = storedSnapshotId();
        const force = stored !== id;
        if (force) console.log(`Snapshot ID mismatch. Forcing download. Old ID: ${stored ?? "null"}, New ID: ${id}`);
        else console.log("Snapshot ID matches. Skipping forced download.");
        const key = sessionKey();
        console.log(`Starting snapshot download (force: ${force ? "true" : "false"})...`);
        await downloadAssetSnapshot(String(info.assets), key, force);
        // Stored only once the download succeeded and its file did not fail to read (the core
        // reports the file before the command returns), so a bad one is fetched afresh next time.
        if (force && !readFailed.current) storeSnapshotId(id);
        requested.current = true;
      } catch (error) {
        console.error("Error validating and downloading snapshot:", error);
      }
    };

    listen("snapshot_ready", ({ payload }) => void readSnapshot(payload))
      .then((stop) => {
        if (active) unlisten = stop;
        else stop();
      })
      .catch((error: unknown) => console.error("Failed to listen to snapshot_ready", error))
      .finally(() => {
        if (active) void request();
      });
    return () => {
      active = false;
      unlisten?.();
    };
  }, [authn]);

  return <AssetSearchProvider assets={loaded ? assetList.current : NO_ASSETS}>{children}</AssetSearchProvider>;
}
