import type { ReactNode } from "react";
import { Outlet, type RouteObject } from "react-router";
import { LoginCallbackPage, LogoutCallbackPage } from "@/auth/CallbackPages";
import { RootLayout } from "@/layout/RootLayout";
import { AssetsPage } from "@/pages/AssetsPage";
import { CollectionCategoryPage } from "@/pages/CollectionCategoryPage";
import { CollectionsPage } from "@/pages/CollectionsPage";
import { DownloadedPage } from "@/pages/DownloadedPage";
import { FavoritesPage } from "@/pages/FavoritesPage";
import { FreePage } from "@/pages/FreePage";
import { HistoryPage } from "@/pages/HistoryPage";
import { NewPage } from "@/pages/NewPage";
import { NotFoundPage, PageError } from "@/pages/PageViews";
import { RandomAssetsPage } from "@/pages/RandomAssetsPage";
import { RoutePlaceholder } from "@/pages/RoutePlaceholder";
import { SingleCollectionPage } from "@/pages/SingleCollectionPage";
import { PlaylistPage } from "@/playlists/PlaylistPage";

export const PAGE_ROUTES: ReadonlyArray<{ path: string; title: string; page?: ReactNode }> = [
  { path: "/", title: "New", page: <NewPage /> },
  { path: "/assets", title: "Assets", page: <AssetsPage /> },
  { path: "/assets/random", title: "Random Assets", page: <RandomAssetsPage /> },
  { path: "/collections", title: "Collections", page: <CollectionsPage /> },
  { path: "/collections/category", title: "Collections", page: <CollectionCategoryPage /> },
  { path: "/collections/single", title: "Collection", page: <SingleCollectionPage /> },
  { path: "/downloaded", title: "My Downloads", page: <DownloadedPage /> },
  { path: "/favorites", title: "My Favorites", page: <FavoritesPage /> },
  { path: "/free", title: "Free Assets", page: <FreePage /> },
  { path: "/history", title: "History", page: <HistoryPage /> },
  { path: "/playlists", title: "My Playlists", page: <PlaylistPage /> },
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
          { path: "/login/callback", element: <LoginCallbackPage /> },
          { path: "/logout/callback", element: <LogoutCallbackPage /> },
          { path: "*", element: <NotFoundPage /> },
        ],
      },
    ],
  },
];
