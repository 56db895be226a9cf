// What the route pages ask of the services, the session and analytics, against the fake services.
import { render, screen, waitFor } from "@testing-library/react";
import { MemoryRouter } from "react-router";
import { startFakeServices, type FakeServices } from "../../tools/fake-services/server.js";
import { overrideSettings } from "@/config/settings";
import { AssetDetailsPanel } from "@/details/AssetDetailsPanel";
import { EXCLUDED_COLLECTION_IDS, RANDOM_COUNT } from "@/pages/RandomAssetsPage";
import type { Asset } from "@/services";
import { installObservers, Providers, renderPage } from "./browseHarness";
import { signedInAuth } from "./session";

let services: FakeServices;
beforeAll(async () => {
  services = await startFakeServices({ quiet: true });
});
afterAll(() => services.close());
beforeEach(() => {
  installObservers();
  overrideSettings({ catalogApiBase: `${services.url}/api` });
  services.requests.length = 0;
  services.clearFaults();
});
afterEach(() => {
  overrideSettings();
  vi.unstubAllGlobals();
});

const tiles = () => screen.queryAllByTestId("asset-tile");

describe("route page wiring", () => {
  it.each([
    ["/favorites", 1],
    ["/downloaded", 1],
    ["/history", 0],
  ])("%s checks the session %i time(s)", async (route, checks) => {
    const validateSession = vi.fn(async () => true);
    renderPage(route, { auth: { ...signedInAuth, validateSession } });
    await waitFor(() => expect(services.requests.length).toBeGreaterThan(0));
    expect(validateSession).toHaveBeenCalledTimes(checks);
  });

  it('"category_visit" names the whole category path prefix', async () => {
    const pageTag = vi.fn();
    vi.stubGlobal("gtag", pageTag);
    renderPage("/assets?categoryPathPrefix=material_wood");
    await waitFor(() => expect(pageTag).toHaveBeenCalledWith("event", "category_visit", { name: "material_wood" }));
    expect(
      pageTag.mock.calls.some(([, action, params]) => action === "category_visit" && params.name !== "material_wood"),
    ).toBe(false);
  });

  it('"/assets/random" shows 28 assets, none from the excluded collection', async () => {
    const snapshot = Array.from({ length: 60 }, (_, i) => ({
      id: `r${i}`,
      name: `Random ${i}`,
      assetCode: `R${i}`,
      productCode: "P",
      assetType: "MATERIAL",
      status: "PUBLISHED",
      tags: [],
      images: [{ id: `t${i}`, path: `https://img.test/${i}`, imageType: "THUMBNAIL" }],
      // Half of them belong to the excluded collection.
      assetCollections: i % 2 === 0 ? [{ id: EXCLUDED_COLLECTION_IDS[0] }] : [{ id: "col-other" }],
    }));
    renderPage("/assets/random?seed=1", { snapshot });
    await waitFor(() => expect(tiles().length).toBeGreaterThan(0));
    expect(RANDOM_COUNT).toBe(28);
    expect(tiles()).toHaveLength(28);
    const shown = tiles().map((tile) => Number(tile.getAttribute("aria-label")!.replace("Random ", "")));
    expect(shown.filter((i) => i % 2 === 0)).toEqual([]);
  });

  it('"/downloaded" starts its list with 5 pages', async () => {
    const codes = ["QV-MAT-001", "QV-MAT-002", "QV-MAT-003", "QV-MAT-004", "QV-MAT-005", "QV-MAT-006"];
    for (const assetCode of codes)
      await fetch(
        `${services.url}/api/customers/v3/customers/user-1/download-links?assetCode=${assetCode}&productCode=PRD${assetCode.slice(-3)}`,
        { method: "POST", headers: { Authorization: "Bearer t", "Content-Type": "application/json" }, body: "{}" },
      );
    services.requests.length = 0;
    renderPage("/downloaded?size=1");
    await screen.findByText("No Dowloaded Assets");
    const pages = () =>
      services.requests
        .filter((r) => r.method === "GET" && r.path.endsWith("/download-links"))
        .map((r) => new URLSearchParams(r.query).get("page"));
    await waitFor(() => expect(new Set(pages())).toEqual(new Set([null, "0", "1", "2", "3", "4"])));
  });
});

describe("details panel", () => {
  it.each([
    ["MATERIAL", true],
    ["TEXTURE", true],
    ["HDRI", true],
    ["MODEL", false],
  ])("a %s shows the Resolution row: %s", (assetType, shown) => {
    const asset = {
      id: "d",
      name: "Panel",
      assetType,
      resolutions: ["R2K", "R4K"],
      physicalSize: 0,
    } as unknown as Asset;
    render(
      <MemoryRouter>
        <Providers>
          <AssetDetailsPanel
            asset={asset}
            parentRef={{ current: document.body }}
            stickyParentSelector="main"
            onClose={() => undefined}
          />
        </Providers>
      </MemoryRouter>,
    );
    expect(screen.queryByText(/^Resolution:/) !== null).toBe(shown);
    if (shown) expect(screen.getByText("2K, 4K")).toBeInTheDocument();
  });
});
