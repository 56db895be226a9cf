import "@fontsource-variable/inter";
import "./styles/globals.css";
import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { createBrowserRouter, RouterProvider } from "react-router";
import { canonicalPath } from "./canonicalPath";
import { routes } from "./routes";

// The window opens the page file ("/index.html"); the router and the links work with routes.
const route = canonicalPath(window.location.pathname);
if (route !== window.location.pathname) {
  window.history.replaceState(window.history.state, "", `${route}${window.location.search}${window.location.hash}`);
}

const router = createBrowserRouter(routes);

createRoot(document.getElementById("root")!).render(
  <StrictMode>
    <RouterProvider router={router} />
  </StrictMode>,
);
