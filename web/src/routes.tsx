import { lazy, Suspense, type ComponentType, type ReactNode } from "react";
import { Outlet, type RouteObject } from "react-router";
import { RootLayout } from "@/layout/RootLayout";
import { NotFoundPage, PageError, PageLoading } from "@/ui/PageViews";
import { RoutePlaceholder } from "@/pages/RoutePlaceholder";

// Each page is a script of its own, loaded the first time its route shows: the start of the
// program parses and runs only the frame. A page that cannot be loaded throws to the route's
// error view like a page that fails.
function lazyPage<M>(load: () => Promise<M>, name: keyof M): ReactNode {
  const Page = lazy(() => load().then((module) => ({ default: module[name] as ComponentType })));
  return (
    <Suspense fallback={<PageLoading />}>
      <Page />
    </Suspense>
  );
}

export const PAGE_ROUTES: ReadonlyArray<{ path: string; title: string; page?: ReactNode }> = [
  { path: "/", title: "New", page: lazyPage(() => import("@/pages/NewPage"), "NewPage") },
  { path: "/assets", title: "Assets", page: lazyPage(() => import("@/pages/AssetsPage"), "AssetsPage") },
  {
    path: "/assets/random",
    title: "Random Assets",
    page: lazyPage(() => import("@/pages/RandomAssetsPage"), "RandomAssetsPage"),
  },
  {
    path: "/collections",
    title: "Collections",
    page: lazyPage(() => import("@/pages/CollectionsPage"), "CollectionsPage"),
  },
  {
    path: "/collections/category",
    title: "Collections",
    page: lazyPage(() => import("@/pages/CollectionCategoryPage"), "CollectionCategoryPage"),
  },
  {
    path: "/collections/single",
    title: "Collection",
    page: lazyPage(() => import("@/pages/SingleCollectionPage"), "SingleCollectionPage"),
  },
  {
    path: "/downloaded",
    title: "My Downloads",
    page: lazyPage(() => import("@/pages/DownloadedPage"), "DownloadedPage"),
  },
  {
    path: "/favorites",
    title: "My Favorites",
    page: lazyPage(() => import("@/pages/FavoritesPage"), "FavoritesPage"),
  },
  { path: "/free", title: "Free Assets", page: lazyPage(() => import("@/pages/FreePage"), "FreePage") },
  { path: "/history", title: "History", page: lazyPage(() => import("@/pages/HistoryPage"), "HistoryPage") },
  {
    path: "/playlists",
    title: "My Playlists",
    page: lazyPage(() => import("@/playlists/PlaylistPage"), "PlaylistPage"),
  },
  { path: "/login", title: "Sign In" },
];

export const routes: RouteObject[] = [
  {
    element: (
      <RootLayout>
        <Outlet />
      </RootLayout>
    ),
    // A page that throws shows the error view inside the frame, never the router's own screen.
    children: [
      {
        errorElement: <PageError />,
        children: [
          ...PAGE_ROUTES.map(({ path, title, page }) => ({
            path,
            element: page ?? <RoutePlaceholder title={title} />,
          })),
          {
            path: "/login/callback",
            element: lazyPage(() => import("@/auth/CallbackPages"), "LoginCallbackPage"),
          },
          {
            path: "/logout/callback",
            element: lazyPage(() => import("@/auth/CallbackPages"), "LogoutCallbackPage"),
          },
          { path: "*", element: <NotFoundPage /> },
        ],
      },
    ],
  },
];
