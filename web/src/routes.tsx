import { Outlet, type RouteObject } from "react-router";
import { LoginCallbackPage, LogoutCallbackPage } from "@/auth/CallbackPages";
import { RootLayout } from "@/layout/RootLayout";
import { NotFoundPage } from "@/pages/PageViews";
import { RoutePlaceholder } from "@/pages/RoutePlaceholder";

export const PAGE_ROUTES: ReadonlyArray<{ path: string; title: string }> = [
  { path: "/", title: "New" },
  { path: "/assets", title: "Assets" },
  { path: "/assets/random", title: "Random Assets" },
  { path: "/collections", title: "Collections" },
  { path: "/collections/category", title: "Collections" },
  { path: "/collections/single", title: "Collection" },
  { path: "/downloaded", title: "My Downloads" },
  { path: "/favorites", title: "My Favorites" },
  { path: "/free", title: "Free Assets" },
  { path: "/history", title: "History" },
  { path: "/playlists", title: "My Playlists" },
  { path: "/login", title: "Sign In" },
];

export const routes: RouteObject[] = [
  {
    element: (
      <RootLayout>
        <Outlet />
      </RootLayout>
    ),
    children: [
      ...PAGE_ROUTES.map(({ path, title }) => ({ path, element: <RoutePlaceholder title={title} /> })),
      { path: "/login/callback", element: <LoginCallbackPage /> },
      { path: "/logout/callback", element: <LogoutCallbackPage /> },
      { path: "*", element: <NotFoundPage /> },
    ],
  },
];
