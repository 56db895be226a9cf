import { useLocation, useNavigate, useSearchParams } from "react-router";
import { ConnectionButton } from "@/connection/ConnectionWidgets";
import { isNavigationItemActive, navigationHref, visibleItems } from "@/navigation/NavigationList";
import { useStore } from "@/state/store";
import { FactoryIcon, FolderIcon, LayersIcon, PaletteIcon, PlaylistIcon } from "@/ui/icons";
import { LogoMark } from "./Logo";
import { AccountMenu, HelpMenu, SettingsButton } from "./FooterMenus";
import { MAIN_NAV_ITEMS, USER_NAV_ITEMS } from "./navItems";
import { RailButton } from "./RailButton";
import type { FlyoutKey } from "./flyout";

export interface RailProps {
  flyout: FlyoutKey;
  onFlyout: (key: FlyoutKey) => void;
  hasIndustry: boolean;
  hasStyle: boolean;
  top: number;
}

export function SidebarRail({ flyout, onFlyout, hasIndustry, hasStyle, top }: RailProps) {
  const { state } = useStore();
  const location = useLocation();
  const navigate = useNavigate();
  const [params] = useSearchParams();
  const prefix = (params.get("categoryPathPrefix") ?? "").toLowerCase();
  const industryRoute = prefix.startsWith("industry");
  const styleRoute = prefix.startsWith("style");
  const path = location.pathname;

  const toggle = (key: Exclude<FlyoutKey, "">) => onFlyout(flyout === key ? "" : key);
  const itemButtons = (items: typeof MAIN_NAV_ITEMS) =>
    visibleItems(items, state.user).map((item) => (
      <RailButton
        key={item.id}
        name={item.name}
        icon={item.icon}
        active={isNavigationItemActive(item, path, location.search)}
        onClick={() => {
          onFlyout("");
          navigate(navigationHref(item, location.search));
        }}
      />
    ));

  return (
    <aside
      aria-label="Rail"
      className="sticky z-[35] flex w-[50px] shrink-0 flex-col items-center gap-1 py-2"
      style={{ top, height: `calc(100vh - ${top}px)` }}
    >
      <LogoMark />
      {itemButtons(MAIN_NAV_ITEMS)}
      <RailButton
        name="Asset Type"
        icon={<LayersIcon />}
        active={path.startsWith("/assets") && prefix !== "" && !industryRoute && !styleRoute}
        onClick={() => toggle("categories")}
      />
      <RailButton
        name="Collections"
        icon={<FolderIcon />}
        active={path.startsWith("/collections")}
        onClick={() => toggle("collections")}
      />
      {hasIndustry && (
        <RailButton name="Industry" icon={<FactoryIcon />} active={industryRoute} onClick={() => toggle("industry")} />
      )}
      {hasStyle && (
        <RailButton name="Style" icon={<PaletteIcon />} active={styleRoute} onClick={() => toggle("style")} />
      )}
      <div className="my-1 h-px w-8 bg-gray-850" />
      <RailButton
        name="My Playlists"
        icon={<PlaylistIcon />}
        active={path.startsWith("/playlists")}
        onClick={() => toggle("playlists")}
      />
      {itemButtons(USER_NAV_ITEMS)}
      <div className="mt-auto flex flex-col items-center gap-1">
        <AccountMenu condensed />
        <SettingsButton />
        <HelpMenu condensed />
        <ConnectionButton />
      </div>
    </aside>
  );
}
