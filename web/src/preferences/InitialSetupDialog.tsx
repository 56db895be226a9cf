// First run: asks for the library folder, the 3D application and its renderer. Only "Get Started"
// closes it; no field is required (the save sequence creates the default library folder). When no
// load of the stored record succeeded, it closes without saving: the copy would replace the stored
// folder, ports and image type with nothing.
import { useState } from "react";
import { emit, loadUserPreferences, useEvent } from "@/platform";
import { PrimaryButton } from "@/ui/Buttons";
import { Dialog } from "@/ui/dialogs/Dialog";
import { DccSelect, FolderField, OptionSelect, PluginsButton, SettingRow } from "./PreferenceFields";
import { overlayForInitialSetup, renderersOf, withDcc, type WorkingCopy } from "./workingCopy";

const stayOpen = () => undefined;

export function InitialSetupDialog() {
  const [open, setOpen] = useState(false);
  const [copy, setCopy] = useState<WorkingCopy>({});
  const [loadedOnce, setLoadedOnce] = useState(false);

  useEvent("open-initial-setup", () => {
    console.log("Open initial setup");
    loadUserPreferences()
      .then((loaded) => {
        console.log("prefs", loaded);
        setCopy((current) => overlayForInitialSetup(current, loaded));
        setLoadedOnce(true);
      })
      .catch((error: unknown) => console.error("Error loading preferences:", error))
      .finally(() => setOpen(true));
  });

  const getStarted = () => {
    setOpen(false);
    if (!loadedOnce) return;
    emit("save-preferences", copy).catch((error: unknown) => console.error("Failed to emit save-preferences", error));
  };

  return (
    <Dialog open={open} onClose={stayOpen} label="Welcome to Quorvane Wrenfold" panelClassName="w-[650px] max-w-full">
      <div className="flex max-h-[90vh] flex-col overflow-y-auto rounded-lg border border-gray-800 bg-gray-900 px-6 py-5">
        <h2 className="text-display-sm font-semibold text-gray-0">Welcome to Quorvane Wrenfold</h2>
        <p className="mt-2 text-body-sm text-gray-300">
          First things first. Let&apos;s take a few seconds to set your Downloaded Wrenfold Assets location and
          preferred 3D software. Your system will identify your compatible render engine automatically.
        </p>
        <p className="mt-2 text-body-sm text-gray-300">
          Remember— you can change these at any time and access advanced options in Settings.
        </p>
        <SettingRow
          title="Choose Your Downloaded Wrenfold Assets Folder"
          hint="Select the folder on your computer where you will store your downloaded Wrenfold assets."
        >
          <FolderField
            path={copy.user_assets_path}
            onChange={(path) => setCopy((current) => ({ ...current, user_assets_path: path }))}
          />
        </SettingRow>
        <SettingRow
          title="Choose Your Preferred 3D App"
          hint="Files you download will be set up to work in your preferred 3D app once they are exported."
        >
          <DccSelect value={copy.dcc} onChange={(dcc) => setCopy((current) => withDcc(current, dcc))} />
        </SettingRow>
        <SettingRow
          title="Render Engine"
          hint="Your materials will automatically work in your compatible render engine once they are downloaded."
        >
          <OptionSelect
            id="renderer"
            value={copy.renderer}
            options={renderersOf(copy.dcc)}
            onChange={(renderer) => setCopy((current) => ({ ...current, renderer }))}
          />
        </SettingRow>
        <SettingRow
          title="Download Connector Plugins"
          hint="Connector plugins are how you send Wrenfold assets to Cinema 4D, Blender, Houdini, and Unreal Engine."
        >
          <PluginsButton label="Get Connector Plugins" />
        </SettingRow>
        <div className="mt-4 flex justify-end">
          <PrimaryButton onClick={getStarted}>Get Started</PrimaryButton>
        </div>
      </div>
    </Dialog>
  );
}
