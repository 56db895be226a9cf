import { useEffect, useState } from "react";
import { settings } from "@/config/settings";
import { getVersion, useEvent } from "@/platform";
import { IconButton } from "@/ui/Buttons";
import { Dialog } from "@/ui/dialogs/Dialog";
import { CloseIcon } from "@/ui/icons";

function AppLogo() {
  return (
    <svg width={59} height={86} viewBox="0 0 59 86" aria-hidden>
      <path d="M4 6h51L4 80z" fill="rgb(56 125 245)" />
      <path d="M55 6v74H4z" fill="rgb(22 93 250)" opacity="0.6" />
    </svg>
  );
}

/** Product name and version, opened by the File menu's About item. */
export function AboutDialog() {
  const [open, setOpen] = useState(false);
  const [version, setVersion] = useState("");

  useEffect(() => {
    getVersion()
      .then((text) => {
        if (text) setVersion(text);
      })
      .catch((error: unknown) => console.error("Failed to get version:", error));
  }, []);

  useEvent("open-about-modal", () => setOpen(true));

  const year = new Date().getFullYear();
  const maker = settings().makerLegalName;
  return (
    <Dialog open={open} onClose={() => setOpen(false)} label="About" backdropRgb="15 15 15" backdropOpacity={0.5}>
      <div className="relative flex min-h-[317px] min-w-[290px] flex-col items-center justify-center gap-3 rounded-lg border border-gray-800 bg-gray-900 p-6 text-center">
        <IconButton aria-label="Close" className="absolute top-2 right-2" onClick={() => setOpen(false)}>
          <CloseIcon />
        </IconButton>
        <div className="flex h-[85px] w-[84px] items-center justify-center rounded-[21px] bg-[#F2F2F2]">
          <AppLogo />
        </div>
        <h2 className="text-label-lg font-semibold text-gray-0">Quorvane Wrenfold</h2>
        {version && <p className="text-body-sm text-gray-300">Version {version}</p>}
        <p className="text-body-xs text-gray-500">
          © {year} {maker}.
          <br />
          All rights reserved.
        </p>
      </div>
    </Dialog>
  );
}
