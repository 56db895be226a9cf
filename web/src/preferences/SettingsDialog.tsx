// Settings: library folder, 3D application, renderer and connector ports. Closing it in any way
// hands the whole working copy to the save sequence; there is no cancel.
import { useEffect, useState } from "react";
import { emit, getVersion, loadUserPreferences, useEvent, type Ports } from "@/platform";
import { Modal } from "@/ui/dialogs/Modal";
import { DccSelect, FolderField, OptionSelect, PluginsButton, SettingRow } from "./PreferenceFields";
import { PortFields } from "./PortFields";
import { overlayForSettings, renderersOf, withDcc, type WorkingCopy } from "./workingCopy";

type Tab = "Export Settings" | "Advanced";
const TABS: Tab[] = ["Export Settings", "Advanced"];

export function SettingsDialog() {
  const [open, setOpen] = useState(false);
  const [tab, setTab] = useState<Tab>("Export Settings");
  const [copy, setCopy] = useState<WorkingCopy>({});
  // Until one load succeeded the copy is empty: closing then must not overwrite the stored record.
  const [loadedOnce, setLoadedOnce] = useState(false);
  const [version, setVersion] = useState("");
  const [opening, setOpening] = useState(0);

  useEffect(() => {
    getVersion()
      .then((text) => {
        if (text) setVersion(text);
      })
      .catch((error: unknown) => console.error("Error getting version:", error));
  }, []);

  useEvent("open-preferences", () => {
    console.log("Open preferences");
    loadUserPreferences()
      .then((loaded) => {
        console.log("prefs", loaded);
        setCopy((current) => overlayForSettings(current, loaded));
        setLoadedOnce(true);
      })
      .catch((error: unknown) => console.error("Error loading preferences:", error))
      .finally(() => {
        setTab("Export Settings");
        setOpening((n) => n + 1);
        setOpen(true);
      });
  });

  const close = () => {
    setOpen(false);
    if (!loadedOnce) return;
    emit("save-preferences", copy).catch((error: unknown) => console.error("Failed to emit save-preferences", error));
  };

  const set = (fields: WorkingCopy) => setCopy((current) => ({ ...current, ...fields }));
  return (
    <Modal open={open} version={version} onClose={close}>
      <div className="sticky -top-4 z-10 -mx-5 -mt-4 mb-4 bg-gray-900">
        <div role="tablist" className="flex gap-4 border-b border-gray-800 px-5">
          {TABS.map((name) => (
            <button
              key={name}
              type="button"
              role="tab"
              aria-selected={tab === name}
              onClick={() => setTab(name)}
              className={`py-2 text-label-md ${tab === name ? "border-b-2 border-blue-500 text-white" : "text-gray-400"}`}
            >
              {name}
            </button>
          ))}
        </div>
      </div>
      <div>
        {tab === "Export Settings" ? (
          <>
            <h3 className="text-label-lg font-semibold text-gray-0">File Settings</h3>
            <SettingRow
              title="Wrenfold App Assets Folder"
              hint="Select the folder on your computer to store your downloaded assets."
            >
              <FolderField path={copy.user_assets_path} onChange={(path) => set({ user_assets_path: path })} />
            </SettingRow>
            <h3 className="mt-2 text-label-lg font-semibold text-gray-0">Software Settings</h3>
            <SettingRow
              title="3D Application"
              hint="Files will be set up to work in this program when they are exported. This can be changed at any time."
            >
              <DccSelect value={copy.dcc} onChange={(dcc) => setCopy((current) => withDcc(current, dcc))} />
            </SettingRow>
            {copy.dcc && (
              <SettingRow
                title="Renderer"
                hint="Materials will be set up to work in this renderer when they are exported. This can be changed at any time."
              >
                <OptionSelect
                  id="renderer"
                  value={copy.renderer}
                  options={renderersOf(copy.dcc)}
                  onChange={(renderer) => set({ renderer })}
                />
              </SettingRow>
            )}
            <SettingRow
              title="Download the Connector Plugins"
              hint="Our connector plugins for Cinema 4D, Blender, Houdini, and Unreal Engine let you send assets from Wrenfold."
            >
              <PluginsButton label="Get The Plugins" />
            </SettingRow>
          </>
        ) : (
          copy.dcc && (
            <PortFields
              key={opening}
              ports={copy.ports as unknown as Record<string, number> | undefined}
              onChange={(key, port) =>
                setCopy((current) => ({ ...current, ports: { ...current.ports, [key]: port } as Ports }))
              }
            />
          )
        )}
      </div>
    </Modal>
  );
}
