// Application updates through the updater plug-in: one check when the front end starts, another
// whenever the Help menu asks; a release found is downloaded at once and then offered.
import { createContext, useCallback, useEffect, useMemo, useRef, useState, type ReactNode } from "react";
import {
  checkForUpdate,
  downloadUpdate,
  emit,
  installUpdate as installDownloadedUpdate,
  restartProcess,
  useEvent,
  type UpdateMetadata,
} from "@/platform";
import { requireContext } from "@/state/requireContext";

export type UpdateInfo =
  { available: false } | { available: true; update: UpdateMetadata; version: string; date?: string; body?: string };

export interface AppUpdaterValue {
  /** Null until a check has finished, and while a requested check runs. */
  updateInfo: UpdateInfo | null;
  installUpdate: () => Promise<void>;
}

const AppUpdaterContext = createContext<AppUpdaterValue | undefined>(undefined);

export const useAppUpdater = () => requireContext(AppUpdaterContext, "useAppUpdater", "AppUpdaterProvider", "an");

export function AppUpdaterProvider({
  requestHeaders,
  children,
}: {
  requestHeaders?: Record<string, string>;
  children?: ReactNode;
}) {
  const [updateInfo, setUpdateInfo] = useState<UpdateInfo | null>(null);
  const latestInfo = useRef<UpdateInfo | null>(null);
  latestInfo.current = updateInfo;
  const headers = useRef(requestHeaders);
  headers.current = requestHeaders;

  const checkForUpdates = useCallback(async (requested: boolean) => {
    if (requested) setUpdateInfo(null);
    try {
      const update = await checkForUpdate(headers.current);
      if (update) {
        console.log("Update available:", update);
        if (requested)
          await emit("new-notification", {
            title: "Checking for Updates",
            description: "Fetching the latest version of Wrenfold...",
            type: "standard",
          });
        console.log("Downloading update...");
        await downloadUpdate(update.rid, headers.current);
        console.log("Update downloaded successfully");
        if (requested) await emit("clear-notifications");
        setUpdateInfo({ available: true, update, version: update.version, date: update.date, body: update.body });
      } else {
        console.log("No updates available");
        setUpdateInfo({ available: false });
        if (requested)
          await emit("new-notification", {
            title: "No Updates Available",
            description: "You are running the latest version of Wrenfold.",
            type: "standard",
          });
      }
    } catch (error) {
      console.error("Failed to check for updates:", error);
      setUpdateInfo({ available: false });
    }
  }, []);

  const checkedAtStart = useRef(false);
  useEffect(() => {
    if (checkedAtStart.current) return;
    checkedAtStart.current = true;
    void checkForUpdates(false);
  }, [checkForUpdates]);

  useEvent("check-for-updates", () => void checkForUpdates(true));

  const installUpdate = useCallback(async () => {
    const info = latestInfo.current;
    if (!info?.available) {
      console.log("No update available to install");
      return;
    }
    try {
      console.log("Installing update...");
      await installDownloadedUpdate(info.update.rid);
      console.log("Update installed successfully");
      await restartProcess();
    } catch (error) {
      console.error("Failed to install update:", error);
      throw error;
    }
  }, []);

  const value = useMemo(() => ({ updateInfo, installUpdate }), [updateInfo, installUpdate]);
  return <AppUpdaterContext.Provider value={value}>{children}</AppUpdaterContext.Provider>;
}
