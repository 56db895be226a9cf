import { useEffect, useState } from "react";
import { PrimaryButton, IconButton } from "@/ui/Buttons";
import { Dialog } from "@/ui/dialogs/Dialog";
import { CloseIcon, RefreshIcon } from "@/ui/icons";
import { useAppUpdater } from "./AppUpdaterProvider";

const ignore = () => undefined;

/** Offers a downloaded release; only its close button dismisses it. */
export function UpdateDialog() {
  const { updateInfo, installUpdate } = useAppUpdater();
  const [open, setOpen] = useState(false);
  const [installing, setInstalling] = useState(false);

  useEffect(() => {
    if (updateInfo?.available) setOpen(true);
  }, [updateInfo]);

  if (!updateInfo?.available) return null;

  const install = async () => {
    setInstalling(true);
    try {
      await installUpdate();
    } catch (error) {
      console.error("Failed to install update:", error);
    } finally {
      setInstalling(false);
    }
  };

  return (
    <Dialog
      open={open}
      onClose={ignore}
      label="Update Available"
      backdropRgb="22 21 21"
      backdropOpacity={0.8}
      panelClassName="w-full max-w-[244px]"
    >
      <div className="relative flex flex-col items-center gap-3 rounded-lg border border-gray-800 bg-gray-900 p-5 text-center">
        <IconButton aria-label="Close" className="absolute top-2 right-2" onClick={() => setOpen(false)}>
          <CloseIcon />
        </IconButton>
        <div className="relative h-11 w-11">
          <img src="/icon.svg" alt="" width={44} height={44} />
          <span className="absolute -right-1 -bottom-1 flex h-5 w-5 items-center justify-center rounded-full bg-blue-600 text-white">
            <RefreshIcon size={12} />
          </span>
        </div>
        <h2 className="text-label-lg font-semibold text-gray-0">Update Available</h2>
        <p className="text-body-sm text-gray-400">A new version of Wrenfold is available.</p>
        <PrimaryButton className="w-full" disabled={installing} onClick={() => void install()}>
          {installing ? "Installing..." : "Update Wrenfold Now"}
        </PrimaryButton>
      </div>
    </Dialog>
  );
}
