// The catalogue screens inside their providers, on a memory router, against the fake services.
import { ConnectionProvider } from "@/connection/ConnectionProvider";
import { DownloadQueueProvider } from "@/downloads/DownloadQueueProvider";
import { render } from "@testing-library/react";
import type { ReactNode } from "react";
import { createMemoryRouter, Outlet, RouterProvider } from "react-router";
import { SWRConfig } from "swr";
import { AuthContext, type AuthValue } from "@/auth/AuthProvider";
import { PageError } from "@/ui/PageViews";
import { routes } from "@/routes";
import { AssetSearchProvider } from "@/search/AssetSearchProvider";
import type { SnapshotAsset } from "@/search/snapshotAsset";
import { FilterSortProvider } from "@/state/filterSort";
import { StoreProvider, type StoreState } from "@/state/store";
import { ViewStateProvider } from "@/state/viewState";
import { ContextMenuProvider } from "@/ui/menu/ContextMenuProvider";
import { signedInAuth } from "./session";

/** Cells the scroll trigger watches; `reach()` brings the last one near the visible area. */
export const watched = new Set<{ callback: IntersectionObserverCallback; elements: Set<Element> }>();

class TestIntersectionObserver {
  private entry = { callback: (() => undefined) as IntersectionObserverCallback, elements: new Set<Element>() };
  readonly root = null;
  readonly rootMargin = "";
  readonly thresholds = [0];
  constructor(callback: IntersectionObserverCallback) {
    this.entry.callback = callback;
    watched.add(this.entry);
  }
  observe(element: Element) {
    this.entry.elements.add(element);
  }
  unobserve(element: Element) {
    this.entry.elements.delete(element);
  }
  disconnect() {
    watched.delete(this.entry);
  }
  takeRecords() {
    return [];
  }
}

let observedWidth = 1200;

/** Every observed element reports `observedWidth` as its width. */
class TestResizeObserver {
  constructor(private readonly callback: ResizeObserverCallback) {}
  observe(target: Element) {
    const entry = { target, contentRect: { width: observedWidth, height: 0 } } as unknown as ResizeObserverEntry;
    queueMicrotask(() => this.callback([entry], this as unknown as ResizeObserver));
  }
  unobserve() {}
  disconnect() {}
}

export function installObservers(width = 1200) {
  observedWidth = width;
  vi.stubGlobal("IntersectionObserver", TestIntersectionObserver);
  vi.stubGlobal("ResizeObserver", TestResizeObserver);
}

/** Reports every watched cell as near the visible area. */
export function reachEnd() {
  for (const { callback, elements } of [...watched]) {
    const entries = [...elements].map(
      (target) => ({ target, isIntersecting: true, intersectionRatio: 1 }) as unknown as IntersectionObserverEntry,
    );
    if (entries.length) callback(entries, {} as IntersectionObserver);
  }
}

export function Providers({
  auth = signedInAuth,
  store = {},
  snapshot = [],
  children,
}: {
  auth?: AuthValue;
  store?: StoreState;
  snapshot?: SnapshotAsset[];
  children?: ReactNode;
}) {
  return (
    <SWRConfig
      value={{ provider: () => new Map(), revalidateOnFocus: false, dedupingInterval: 300000, errorRetryCount: 0 }}
    >
      <AuthContext.Provider value={auth}>
        <StoreProvider initialState={store}>
          <ConnectionProvider>
            <DownloadQueueProvider>
              <ContextMenuProvider>
                <ViewStateProvider>
                  <AssetSearchProvider assets={snapshot}>
                    <FilterSortProvider
                      filterParam="assetType"
                      sortParam="sort"
                      assetPath="/assets"
                      notAllowedPaths={["/"]}
                    >
                      {children}
                    </FilterSortProvider>
                  </AssetSearchProvider>
                </ViewStateProvider>
              </ContextMenuProvider>
            </DownloadQueueProvider>
          </ConnectionProvider>
        </StoreProvider>
      </AuthContext.Provider>
    </SWRConfig>
  );
}

/** The route pages (without the frame) at `route`. */
export function renderPage(route: string, options: Omit<Parameters<typeof Providers>[0], "children"> = {}) {
  const pages = routes[0].children ?? [];
  const router = createMemoryRouter(
    [
      {
        element: (
          <Providers {...options}>
            <Outlet />
          </Providers>
        ),
        errorElement: <PageError />,
        children: pages,
      },
    ],
    { initialEntries: [route] },
  );
  const result = render(<RouterProvider router={router} />);
  return { ...result, router, where: () => `${router.state.location.pathname}${router.state.location.search}` };
}
