import { CatalogPanels } from "@/navigation/CatalogPanels";
import { PlaylistsPanel } from "@/playlists/PlaylistsPanel";
import { FLYOUT_PANELS, type FlyoutKey } from "./flyout";

export function SidebarFlyout({ flyout, top }: { flyout: Exclude<FlyoutKey, "">; top: number }) {
  return (
    <div
      data-testid="sidebar-flyout"
      className="thin-scrollbar fixed bottom-0 left-[50px] z-30 w-[260px] overflow-y-auto border-r border-gray-850 bg-gray-950 p-2"
      style={{ top }}
    >
      {flyout === "playlists" ? <PlaylistsPanel hideRoot /> : <CatalogPanels only={FLYOUT_PANELS[flyout]} hideRoot />}
    </div>
  );
}
