import { Suspense, useMemo, type ReactNode } from "react";
import { ScrollRestoration } from "react-router";
import useSWR, { SWRConfig } from "swr";
import { AnalyticsInit } from "@/analytics/AnalyticsInit";
import { AuthProvider, useAuth } from "@/auth/AuthProvider";
import { settings } from "@/config/settings";
import { ConnectionProvider } from "@/connection/ConnectionProvider";
import { DownloadQueueProvider } from "@/downloads/DownloadQueueProvider";
import { AppShell } from "@/frame/AppShell";
import { AppHotkeys } from "@/hotkeys/AppHotkeys";
import { AppUpdaterProvider } from "@/updates/AppUpdaterProvider";
import { NotificationProvider } from "@/notifications/NotificationProvider";
import { PlaylistProvider } from "@/playlists/PlaylistProvider";
import { AppDataLoader } from "@/preferences/AppDataLoader";
import { fetchCatalogueMetadata, type CatalogueMetadata } from "@/services";
import { catalogueKey, CatalogueFamily } from "@/services/cacheKeys";
import { SnapshotLoader } from "@/snapshot/SnapshotLoader";
import { FilterSortProvider } from "@/state/filterSort";
import { StoreProvider, type StoreState } from "@/state/store";
import { ViewStateProvider } from "@/state/viewState";
import { ContextMenuProvider } from "@/ui/menu/ContextMenuProvider";
import { LoadingView } from "@/ui/LoadingView";
import { requestCacheOptions } from "./requestCache";

export const EMPTY_METADATA: CatalogueMetadata = {
  renderers: [],
  textureResolutions: [],
  assetTypes: [],
  categories: [],
};

const NOT_ALLOWED_PATHS = ["/"];

/** The one provider tree of the front end; it stays mounted while routes change. */
export function RootLayout({ children }: { children?: ReactNode }) {
  return (
    <>
      {/* A page the user opens starts at its top; Back and Forward return to where the user was. */}
      <ScrollRestoration />
      <AppHotkeys />
      <SWRConfig value={requestCacheOptions}>
        <Suspense fallback={<LoadingView />}>
          <AuthProvider>
            <ProvidersWithMetadata>{children}</ProvidersWithMetadata>
          </AuthProvider>
        </Suspense>
      </SWRConfig>
    </>
  );
}

function ProvidersWithMetadata({ children }: { children?: ReactNode }) {
  const { userId, accessToken } = useAuth();
  const { data } = useSWR(catalogueKey(CatalogueFamily.categories), fetchCatalogueMetadata, {
    fallbackData: EMPTY_METADATA,
    revalidateOnFocus: false,
    dedupingInterval: 300000,
  });
  const metadata = data ?? EMPTY_METADATA;
  const { siteBase, analyticsToken, updateCredential } = settings();
  const seed = useMemo<StoreState>(
    () => ({ categories: metadata.categories ?? [], details: { websiteURL: siteBase } }),
    [metadata.categories, siteBase],
  );
  const updateHeaders = useMemo<Record<string, string> | undefined>(
    () => (updateCredential ? { Authorization: `Basic ${updateCredential}` } : undefined),
    [updateCredential],
  );

  return (
    <AppDataLoader initialState={seed}>
      {(state) => (
        <StoreProvider initialState={state}>
          <AnalyticsInit token={analyticsToken} debug={false} />
          <ConnectionProvider>
            <DownloadQueueProvider>
              <ContextMenuProvider>
                <ViewStateProvider>
                  <SnapshotLoader>
                    <PlaylistProvider userId={userId} token={accessToken}>
                      <FilterSortProvider
                        filterParam="assetType"
                        sortParam="sort"
                        assetPath="/assets"
                        notAllowedPaths={NOT_ALLOWED_PATHS}
                      >
                        <NotificationProvider>
                          <AppUpdaterProvider requestHeaders={updateHeaders}>
                            <AppShell metadata={metadata}>{children}</AppShell>
                          </AppUpdaterProvider>
                        </NotificationProvider>
                      </FilterSortProvider>
                    </PlaylistProvider>
                  </SnapshotLoader>
                </ViewStateProvider>
              </ContextMenuProvider>
            </DownloadQueueProvider>
          </ConnectionProvider>
        </StoreProvider>
      )}
    </AppDataLoader>
  );
}
