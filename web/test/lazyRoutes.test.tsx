// Pages are scripts loaded on demand: the route shows a loading line meanwhile, never the error
// view, and a page whose script cannot be loaded shows the route's error view inside the frame.
import { screen } from "@testing-library/react";
import { renderPage } from "./browseHarness";

const freePage = vi.hoisted(() => {
  let arrive = () => undefined as void;
  const arrived = new Promise<void>((resolve) => (arrive = resolve));
  return { arrived, arrive: () => arrive() };
});

vi.mock("@/pages/FreePage", async () => {
  await freePage.arrived;
  return { FreePage: () => <p>the free page</p> };
});
vi.mock("@/pages/HistoryPage", async () => {
  throw new TypeError("Importing a module script failed.");
});

describe("pages loaded on demand", () => {
  it("shows Loading... until the page's script has arrived, then the page", async () => {
    renderPage("/free");
    expect(await screen.findByText("Loading...")).toBeInTheDocument();
    expect(screen.queryByText("Error loading page...")).not.toBeInTheDocument();
    freePage.arrive();
    expect(await screen.findByText("the free page")).toBeInTheDocument();
    expect(screen.queryByText("Loading...")).not.toBeInTheDocument();
  });

  it("shows the error view when the page's script cannot be loaded", async () => {
    vi.spyOn(console, "error").mockImplementation(() => undefined);
    renderPage("/history");
    expect(await screen.findByText("Error loading page...")).toBeInTheDocument();
  });
});
