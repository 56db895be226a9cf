import { Suspense, useEffect, useState, type ReactNode } from "react";
import { useLocation, useNavigate } from "react-router";
import { useAuth } from "@/auth/AuthProvider";
import { LoadingView } from "@/ui/LoadingView";
import { FilterBar } from "@/filters/FilterBar";
import { NavigationProvider } from "@/navigation/NavigationProvider";
import { NotificationStack } from "@/notifications/NotificationProvider";
import { useEvent } from "@/platform";
import { PlaylistNameDialog } from "@/playlists/PlaylistNameDialog";
import { useCustomerRetryOnNavigation } from "@/preferences/AppDataLoader";
import { InitialSetupDialog } from "@/preferences/InitialSetupDialog";
import { SettingsDialog } from "@/preferences/SettingsDialog";
import type { CatalogueMetadata, Category } from "@/services";
import { useFilterSort } from "@/state/filterSort";
import { AboutDialog } from "@/updates/AboutDialog";
import { UpdateDialog } from "@/updates/UpdateDialog";
import { useSetSidebarOpen, useSidebarOpen } from "@/state/viewState";
import { HeaderBar } from "./HeaderBar";
import { openInBrowser } from "@/services/externalPages";
import type { FlyoutKey } from "./flyout";
import { randomizeTarget } from "./randomize";
import { SearchHeader } from "./SearchHeader";
import { SessionDataGate } from "./SessionDataGate";
import { Sidebar, SidebarFooter, SidebarLogo } from "./Sidebar";
import { SidebarFlyout } from "./SidebarFlyout";
import { SidebarRail } from "./SidebarRail";
import { SignedOutScreen } from "./SignedOutScreen";
import { useIsWide, useWindowWidth, SMALL_MIN_WIDTH } from "@/ui/useWindowWidth";

const CALLBACK_ROUTES = ["/login/callback", "/logout/callback"];

export type FrameState = "checking" | "signed-out" | "signed-in";

export function frameState(isAuthProcessing: boolean, signedIn: boolean, pathname: string): FrameState {
  if (isAuthProcessing) return "checking";
  if (signedIn || CALLBACK_ROUTES.includes(pathname)) return "signed-in";
  return "signed-out";
}

export const hasPublishedPrefix = (categories: readonly Category[], prefix: string) =>
  categories.some((category) => category.status === "PUBLISHED" && (category.path ?? "").startsWith(prefix));

export function AppShell({ metadata, children }: { metadata: CatalogueMetadata; children?: ReactNode }) {
  const { isAuthProcessing, authn } = useAuth();
  const location = useLocation();

  // Pages asked for by the native menu open in the system browser, signed in or not.
  useEvent("open-external-url", ({ payload }) => {
    if (payload?.url) openInBrowser(payload.url);
  });

  const state = frameState(isAuthProcessing, authn !== null, location.pathname);
  return (
    <div className="min-h-screen bg-gray-950 font-sans text-gray-100">
      {state === "checking" && <LoadingView />}
      {state === "signed-out" && <SignedOutScreen />}
      {state === "signed-in" && (
        <Suspense fallback={<LoadingView />}>
          <SignedInFrame metadata={metadata}>{children}</SignedInFrame>
        </Suspense>
      )}
    </div>
  );
}

function SignedInFrame({ metadata, children }: { metadata: CatalogueMetadata; children?: ReactNode }) {
  const navigate = useNavigate();
  const location = useLocation();
  const wide = useIsWide();
  const small = useWindowWidth() < SMALL_MIN_WIDTH;
  const sidebarOpen = useSidebarOpen();
  const setSidebarOpen = useSetSidebarOpen();
  const { isFilterBarOpen, toggleIsFilterBarOpen } = useFilterSort();
  const [flyout, setFlyout] = useState<FlyoutKey>("");
  useCustomerRetryOnNavigation();

  useEffect(() => {
    if (sidebarOpen) setFlyout("");
  }, [sidebarOpen]);

  const categories = metadata.categories ?? [];
  const hasIndustry = hasPublishedPrefix(categories, "Industry_");
  const hasStyle = hasPublishedPrefix(categories, "Style_");
  const openSidebar = wide && sidebarOpen;
  const headerHeight = wide ? 56 : 112;
  const randomize = () => navigate(randomizeTarget(location.search));

  return (
    <NavigationProvider metadata={metadata}>
      <SettingsDialog />
      <InitialSetupDialog />
      <div className="flex min-h-screen flex-col">
        <header className="sticky-header sticky top-0 z-20 bg-gray-950" onClick={() => setFlyout("")}>
          <div className={wide ? "flex" : "flex flex-col"}>
            <HeaderBar
              wide={wide}
              sidebarOpen={sidebarOpen}
              onToggleSidebar={() => setSidebarOpen(!sidebarOpen)}
              isFilterBarOpen={isFilterBarOpen}
              onToggleFilterBar={toggleIsFilterBarOpen}
              onRandomize={randomize}
            />
            <SearchHeader
              wide={wide}
              isFilterBarOpen={isFilterBarOpen}
              onToggleFilterBar={toggleIsFilterBarOpen}
              canRandomize
              onRandomize={randomize}
            />
          </div>
        </header>
        <div className="flex flex-1">
          {openSidebar ? (
            <div className="w-[240px] shrink-0">
              <div className="sticky top-14">
                <SidebarLogo />
                <SessionDataGate>
                  <Sidebar />
                </SessionDataGate>
              </div>
              <SessionDataGate>
                <SidebarFooter />
              </SessionDataGate>
            </div>
          ) : (
            <SessionDataGate waiting={<div className="w-[50px] shrink-0" />}>
              <SidebarRail
                flyout={flyout}
                onFlyout={setFlyout}
                hasIndustry={hasIndustry}
                hasStyle={hasStyle}
                top={headerHeight}
              />
            </SessionDataGate>
          )}
          {flyout && !openSidebar && <SidebarFlyout flyout={flyout} top={headerHeight} />}
          <main className="relative min-w-0 flex-1 select-none">
            {isFilterBarOpen && (
              <FilterBar className="fixed right-0 z-10" style={{ top: headerHeight, left: openSidebar ? 240 : 50 }} />
            )}
            <div style={{ paddingTop: isFilterBarOpen ? (wide ? 44 : 50) : 0 }}>{children}</div>
            <NotificationStack top={headerHeight + (isFilterBarOpen ? 48 : 0)} left={small ? 50 : undefined} />
            {flyout && (
              <div
                data-testid="flyout-layer"
                className="fixed right-0 bottom-0 z-20"
                style={{ top: headerHeight, left: 50 }}
                onClick={() => setFlyout("")}
              />
            )}
          </main>
        </div>
      </div>
      <PlaylistNameDialog />
      <UpdateDialog />
      <AboutDialog />
    </NavigationProvider>
  );
}
