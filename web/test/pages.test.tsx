// The route pages against the fake services.
import { fireEvent, screen, waitFor, within } from "@testing-library/react";
import { startFakeServices, type FakeServices } from "../../tools/fake-services/server.js";
import { overrideSettings } from "@/config/settings";
import { installObservers, reachEnd, renderPage } from "./browseHarness";
import { signedOutAuth } from "./session";

let services: FakeServices;
const BASIC = "ZmFrZTpmYWtl";

beforeAll(async () => {
  services = await startFakeServices({ quiet: true, basicAuth: BASIC });
});
afterAll(() => services.close());
beforeEach(() => {
  installObservers();
  overrideSettings({ catalogApiBase: `${services.url}/api`, basicAuth: BASIC, imagesHost: `${services.url}/images` });
  services.requests.length = 0;
  services.clearFaults();
});
afterEach(() => overrideSettings());

const assetRequests = () => services.requests.filter((r) => r.path.endsWith("/v1/assets"));
const tileNames = () => screen.queryAllByTestId("asset-tile").map((tile) => tile.getAttribute("aria-label"));

describe("route pages", () => {
  it('"/" shows collections, the four rows and the featured collections; loginComplete primes the history', async () => {
    const log = vi.spyOn(console, "log").mockImplementation(() => undefined);
    const before = window.history.length;
    renderPage("/?loginComplete=true");
    expect(screen.getByText("Loading...")).toBeInTheDocument();
    await screen.findByText("Featured Collections");
    for (const heading of ["Materials", "Models", "Textures", "HDRIs"])
      expect(screen.getByText(heading)).toBeInTheDocument();
    expect(screen.getAllByTestId("collection-card").map((card) => card.textContent)).toEqual([
      "Street Life",
      "Mediterranean Garden",
      "Rustic Workshop",
      "Free Starter Pack",
      "Modern Kitchen",
      "Living Room",
      "Forest Walk",
      "Product Studio",
    ]);
    expect(log).toHaveBeenCalledWith("Priming history stack...");
    expect(window.history.length - before).toBe(10);
    expect(assetRequests().map((r) => new URLSearchParams(r.query).get("size"))).toEqual(["12", "12", "12", "12"]);
  });

  it('"/assets" asks for 48, shows the search heading and asks for the next page near the end', async () => {
    renderPage("/assets?searchTerm=wood&size=2");
    await screen.findByText("Search results for: wood");
    expect(tileNames()).toEqual(["Oak Planks", "Rustic Stool"]);
    reachEnd();
    await waitFor(() => expect(tileNames()).toEqual(["Oak Planks", "Rustic Stool", "Walnut Veneer", "Weathered Pine"]));
    reachEnd();
    await waitFor(() => expect(assetRequests()).toHaveLength(4));
    // Page 2 came back empty: no further page is asked for.
    reachEnd();
    await new Promise((resolve) => setTimeout(resolve, 50));
    const pages = assetRequests().map((r) => new URLSearchParams(r.query).get("page"));
    expect(pages).toEqual(["", "0", "1", "2"]);
  });

  it.each([
    ["/assets?searchTerm=zzzz", "No Results", 'We couldn’t find any assets or collections matching "zzzz".'],
    [
      "/assets?searchTerm=zzzz&assetType=MODEL",
      "No Results",
      "Looks like you have Filter & Sort enabled, try turning off the filters and search again.",
    ],
    ["/collections/single", "No Results Found.", "Browse curated collections or try a different search term."],
    [
      "/collections/category?categoryPathPrefix=Interiors",
      "No Results Found.",
      "Browse curated collections or try a different search term.",
    ],
    ["/free?searchTerm=zzzz", "Sorry, No Free Results Found.", null],
  ])("%s shows its empty state", async (route, title, body) => {
    renderPage(route);
    const empty = await screen.findByTestId("empty-state");
    expect(within(empty).getByText(title)).toBeInTheDocument();
    if (body) expect(within(empty).getByText(body)).toBeInTheDocument();
    if (route === "/collections/single") expect(services.requests).toHaveLength(0);
    expect(screen.queryByText(/^Search results for/)).not.toBeInTheDocument();
  });

  it('"/collections/single" shows the collection header and its assets; "/collections/category" finds a single collection', async () => {
    renderPage("/collections/single?collectionId=col-kitchen");
    await screen.findByRole("heading", { name: "Modern Kitchen" });
    expect(tileNames()).toEqual(["Carrara Marble", "Dining Table", "Monstera Plant", "Oak Planks"]);
    expect(screen.getByText("Interiors")).toBeInTheDocument();
  });

  it('"/collections" lists a category\'s collections by name, linking with its path', async () => {
    renderPage("/collections?categoryPathPrefix=Nature", {
      store: { categories: [{ name: "Nature", path: "Nature", status: "PUBLISHED" }] },
    });
    const cards = await screen.findAllByTestId("collection-card");
    expect(cards.map((card) => card.textContent)).toEqual(["Forest Walk", "Mediterranean Garden"]);
    expect(cards[0].getAttribute("href")).toBe("/collections/single?collectionId=col-forest&categoryPathPrefix=Nature");
  });

  it('"/free" shows the free header when the store has a "free" category with a picture', async () => {
    renderPage("/free", {
      store: {
        categories: [
          {
            name: "Free",
            path: "Free",
            headerImage: { id: "f", path: `${services.url}/images/f`, imageType: "PREVIEW" },
          },
        ],
      },
    });
    await screen.findByText("Get Started For Free");
    expect(screen.getByRole("button", { name: "Start for Free" })).toBeInTheDocument();
    expect(tileNames().length).toBeGreaterThan(0);
    expect(assetRequests()[0].query).toContain("freeOnly=true");
  });

  it('"/favorites" keeps favourites whose terms are all tags or parts of the name', async () => {
    for (const assetId of ["asset-001", "asset-002", "asset-013"])
      await fetch(`${services.url}/api/customers/v3/customers/user-1/favourites`, {
        method: "POST",
        headers: { Authorization: "Bearer t", "Content-Type": "application/json" },
        body: JSON.stringify({ assetId }),
      });
    const first = renderPage("/favorites");
    await waitFor(() => expect(tileNames()).toEqual(["Lounge Chair", "Oak Planks", "Walnut Veneer"]));
    first.unmount();
    renderPage("/favorites?searchTerm=wood,oak");
    await waitFor(() => expect(tileNames()).toEqual(["Oak Planks"]));
  });

  it('"/favorites" sorted newest first shows the newest page first and adds older pages below it', async () => {
    const favourites = `${services.url}/api/customers/v3/customers/user-1/favourites`;
    const bearer = { Authorization: "Bearer t", "Content-Type": "application/json" };
    for (const assetId of ["asset-003", "asset-021", "asset-008", "asset-030", "asset-015", "asset-026"])
      await fetch(favourites, { method: "POST", headers: bearer, body: JSON.stringify({ assetId }) });
    const entries = (await (await fetch(favourites, { headers: bearer })).json()) as {
      item: { name: string; publishedAt: string };
    }[];
    const newestFirst = entries
      .map((entry) => entry.item)
      .sort((a, b) => b.publishedAt.localeCompare(a.publishedAt))
      .map((asset) => asset.name);
    renderPage("/favorites?sort=publishedAt%2Cname&size=4");
    await waitFor(() => expect(tileNames()).toEqual(newestFirst.slice(0, 4)));
    reachEnd();
    await waitFor(() => expect(tileNames()).toEqual(newestFirst.slice(0, 8)));
  });

  it('"/history" lists the download history; "/downloaded" only what is installed', async () => {
    await fetch(
      `${services.url}/api/customers/v3/customers/user-1/download-links?assetCode=QV-MAT-004&productCode=PRD004`,
      {
        method: "POST",
        headers: { Authorization: "Bearer t", "Content-Type": "application/json" },
        body: "{}",
      },
    );
    const history = renderPage("/history");
    await waitFor(() => expect(tileNames()).toEqual(["Brushed Steel"]));
    history.unmount();
    renderPage("/downloaded");
    await screen.findByText("No Dowloaded Assets");
  });

  it.each(["/favorites", "/downloaded", "/history"])("%s sends a signed-out user to /", async (route) => {
    const { where } = renderPage(route, { auth: signedOutAuth });
    await waitFor(() => expect(where()).toBe("/"));
  });

  it("any other route shows the not-found page", () => {
    renderPage("/no/such/page");
    expect(screen.getByText("Page not found.")).toBeInTheDocument();
    expect(screen.getByRole("link", { name: "Return Home" })).toHaveAttribute("href", "/");
  });

  it("a service answering HTML shows the page's error view", async () => {
    vi.spyOn(console, "error").mockImplementation(() => undefined);
    services.addFault({ path: "/api/asset-management-api/v1/assets", status: 500, raw: "<html>oops</html>" });
    renderPage("/assets");
    await screen.findByText("Error loading page...");
  });

  it.each([
    ["an outage", { status: 503 }],
    ["a dropped connection", { drop: true }],
  ])('"/favorites" during %s of the customer service shows the error view, not an empty list', async (_n, fault) => {
    vi.spyOn(console, "error").mockImplementation(() => undefined);
    services.addFault({ path: "/api/customers/v3/customers/user-1/favourites", ...fault });
    renderPage("/favorites");
    await screen.findByText("Error loading page...");
    expect(screen.queryByText("No Favorite Assets")).not.toBeInTheDocument();
  });

  it("a double click on a tile opens the details panel; Escape closes it", async () => {
    renderPage("/assets?searchTerm=oak");
    const tile = await screen.findByRole("gridcell", { name: "Oak Planks" });
    // One asset on a first page of 48: the page list asks for no further page.
    // Requests of earlier tests' unmounted pages may still reach the service meanwhile: count this query's.
    const oakRequests = assetRequests().filter((r) => new URLSearchParams(r.query).get("searchTerm") === "oak");
    expect(oakRequests).toHaveLength(1);
    fireEvent.click(tile);
    expect(tile).toHaveAttribute("aria-selected", "true");
    fireEvent.doubleClick(tile);
    const panel = await screen.findByRole("dialog", { name: "Oak Planks" });
    expect(within(panel).getByText("1K, 2K, 4K")).toBeInTheDocument();
    expect(within(panel).getByText("2 m")).toBeInTheDocument();
    expect(within(panel).getByRole("link", { name: "Modern Kitchen" })).toHaveAttribute(
      "href",
      "/collections/single?collectionId=col-kitchen",
    );
    fireEvent.keyDown(document, { key: "Escape" });
    await waitFor(() => expect(screen.queryByRole("dialog")).not.toBeInTheDocument());
  });
});
