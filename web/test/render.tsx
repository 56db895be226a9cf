import { render } from "@testing-library/react";
import type { ReactElement } from "react";
import { createMemoryRouter, RouterProvider, useLocation } from "react-router";

/** Renders `ui` on a memory router at `route`; `router.state.location` shows where it went. */
export function renderAt(ui: ReactElement, route = "/") {
  const router = createMemoryRouter([{ path: "*", element: ui }], { initialEntries: [route] });
  const result = render(<RouterProvider router={router} />);
  return { ...result, router, where: () => `${router.state.location.pathname}${router.state.location.search}` };
}

export function LocationProbe() {
  const location = useLocation();
  return <output data-testid="location">{`${location.pathname}${location.search}`}</output>;
}
