import { ConnectionStatus } from "@/connection/ConnectionWidgets";
import { useConnection } from "@/connection/ConnectionProvider";
import { CatalogPanels } from "@/navigation/CatalogPanels";
import { NavigationList } from "@/navigation/NavigationList";
import { PlaylistsPanel } from "@/playlists/PlaylistsPanel";
import { useStore } from "@/state/store";
import { LogoMark } from "./Logo";
import { AccountMenu, HelpMenu, SettingsButton } from "./FooterMenus";
import { MAIN_NAV_ITEMS, USER_NAV_ITEMS } from "./navItems";

export function SidebarLogo() {
  return (
    <div className="flex h-[58px] items-center gap-2 px-4">
      <LogoMark />
      <span className="text-label-lg font-semibold text-gray-0">Wrenfold</span>
    </div>
  );
}

export function Sidebar() {
  const { state } = useStore();
  const { isConnected } = useConnection().state;
  return (
    <nav
      aria-label="Sidebar"
      className="thin-scrollbar flex w-[240px] flex-col gap-1 overflow-y-auto px-2"
      style={{ height: `calc(100vh - ${isConnected ? 218 : 326}px)` }}
    >
      <NavigationList navigationItems={MAIN_NAV_ITEMS} user={state.user} />
      <CatalogPanels />
      <div className="h-4 border-b border-gray-850" />
      <PlaylistsPanel />
      <NavigationList navigationItems={USER_NAV_ITEMS} user={state.user} />
    </nav>
  );
}

export function SidebarFooter() {
  const { isConnected } = useConnection().state;
  return (
    <div
      className="fixed bottom-0 left-0 flex w-[240px] flex-col gap-2 border-t border-gray-850 bg-gray-950 p-2"
      style={{ height: isConnected ? 104 : 212 }}
    >
      <div className="flex items-center justify-between">
        <AccountMenu />
        <SettingsButton />
        <HelpMenu />
      </div>
      <ConnectionStatus />
    </div>
  );
}
