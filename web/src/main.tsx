import "@fontsource-variable/inter";
import "./styles/globals.css";
import { StrictMode } from "react";
import { flushSync } from "react-dom";
import { createRoot } from "react-dom/client";
import { createBrowserRouter, RouterProvider } from "react-router";
import { canonicalPath } from "./canonicalPath";
import { BridgeMissingScreen } from "./frame/BridgeMissingScreen";
import { BRIDGE_MISSING, fakeBridge, hasBridge } from "./platform";
import { routes } from "./routes";

// Only the browser preview ("npm run dev") runs on the in-memory fake; the built program needs the
// bridge the desktop shell injects before any page script runs.
if (import.meta.env.MODE === "preview") fakeBridge();

// The window opens the page file ("/index.html"); the router and the links work with routes.
const route = canonicalPath(window.location.pathname);
if (route !== window.location.pathname) {
  window.history.replaceState(window.history.state, "", `${route}${window.location.search}${window.location.hash}`);
}

const root = createRoot(document.getElementById("root")!);
if (hasBridge()) {
  const router = createBrowserRouter(routes);
  // Rendered before this script ends rather than in a later task: otherwise the first render waits
  // behind the load event and the painting of the placeholder, and with it the frame's listeners,
  // so native events sent meanwhile and the first screen both come later.
  flushSync(() =>
    root.render(
      <StrictMode>
        <RouterProvider router={router} />
      </StrictMode>,
    ),
  );
} else {
  console.error(`Wrenfold cannot start: ${BRIDGE_MISSING}`);
  root.render(<BridgeMissingScreen />);
}
