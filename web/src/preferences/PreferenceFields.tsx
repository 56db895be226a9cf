// The rows that the settings and first-run dialogs share.
import type { ReactNode } from "react";
import { openDialog } from "@/platform";
import { openInBrowser, sitePage } from "@/services/externalPages";
import { SecondaryButton } from "@/ui/Buttons";
import { ChevronDownIcon, FolderIcon } from "@/ui/icons";
import { TruncatedText } from "@/ui/TruncatedText";
import { DCC_OPTIONS, type Option } from "@/vocabulary";

export const DIRECTORY_DIALOG_TITLE = "Select a directory for your quorvane assets";

export function SettingRow({ title, hint, children }: { title: string; hint: string; children?: ReactNode }) {
  return (
    <div className="flex flex-col gap-2 py-3">
      <div>
        <h4 className="text-label-md font-medium text-gray-0">{title}</h4>
        <p className="text-body-xs text-gray-400">{hint}</p>
      </div>
      {children}
    </div>
  );
}

/** Asks for a folder; resolves with the chosen path, or nothing when the user cancelled or it failed. */
export async function chooseLibraryFolder(): Promise<string | undefined> {
  try {
    const chosen = await openDialog({ directory: true, multiple: false, title: DIRECTORY_DIALOG_TITLE });
    console.log("Selected directory:", chosen);
    return typeof chosen === "string" && chosen ? chosen : undefined;
  } catch (error) {
    console.error("Error selecting user assets directory:", error);
    return undefined;
  }
}

export function FolderField({ path, onChange }: { path: string | undefined; onChange: (path: string) => void }) {
  return (
    <div className="flex items-center gap-2 rounded-md border border-gray-800 bg-gray-950 p-2">
      <FolderIcon className="shrink-0 text-gray-400" />
      <TruncatedText
        text={path || "Please select a folder."}
        className={`min-w-0 flex-1 text-body-sm ${path ? "text-gray-100" : "text-gray-500"}`}
      />
      <SecondaryButton
        size="sm"
        onClick={() =>
          void chooseLibraryFolder().then((chosen) => {
            if (chosen) onChange(chosen);
          })
        }
      >
        Set Folder
      </SecondaryButton>
    </div>
  );
}

// Drawn by the page, not the toolkit: a native light box under the dark theme's light text reads
// as disabled. Its list takes the dark colours too.
const SELECT =
  "h-9 w-full appearance-none rounded-md border border-gray-800 bg-gray-950 pr-8 pl-2 text-body-sm text-gray-100 [color-scheme:dark] focus:border-blue-500 focus:outline-none";
const OPTION = "bg-gray-950 text-gray-100";

export function OptionSelect({
  id,
  value,
  options,
  onChange,
}: {
  id: string;
  value: string | undefined;
  options: readonly Option[];
  onChange: (value: string) => void;
}) {
  return (
    <div className="relative">
      <select id={id} className={SELECT} value={value ?? ""} onChange={(event) => onChange(event.target.value)}>
        {options.map((option) => (
          <option key={option.value} value={option.value} className={OPTION}>
            {option.label}
          </option>
        ))}
      </select>
      <ChevronDownIcon className="pointer-events-none absolute top-1/2 right-2 -translate-y-1/2 text-gray-300" />
    </div>
  );
}

/** The application select; with none chosen it shows its first entry while the copy holds none. */
export function DccSelect({ value, onChange }: { value: string | undefined; onChange: (dcc: string) => void }) {
  return <OptionSelect id="dcc" value={value || DCC_OPTIONS[0].value} options={DCC_OPTIONS} onChange={onChange} />;
}

export function PluginsButton({ label }: { label: string }) {
  return (
    <SecondaryButton size="sm" className="self-start" onClick={() => openInBrowser(sitePage("/wrenfold-downloads"))}>
      {label}
    </SecondaryButton>
  );
}
