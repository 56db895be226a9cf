// A user's lists in the request cache: kept apart per user, and refreshed without blanking when
// the user changes them. Against the fake services, with the pages on one shared cache.
import { act, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { useState, type ReactNode } from "react";
import { createMemoryRouter, Outlet, RouterProvider } from "react-router";
import { startFakeServices, type FakeServices } from "../../tools/fake-services/server.js";
import type { AuthValue } from "@/auth/AuthProvider";
import { overrideSettings } from "@/config/settings";
import { PageError } from "@/ui/PageViews";
import { routes } from "@/routes";
import { useReloadDownloadLists } from "@/tiles/favourites";
import { installObservers, Providers, reachEnd } from "./browseHarness";
import { signedInAuth } from "./session";

let services: FakeServices;
const BASIC = "ZmFrZTpmYWtl";
let run = 0;

beforeAll(async () => {
  services = await startFakeServices({ quiet: true, basicAuth: BASIC });
});
afterAll(() => services.close());
beforeEach(() => {
  installObservers();
  overrideSettings({ catalogApiBase: `${services.url}/api`, basicAuth: BASIC, imagesHost: `${services.url}/images` });
  run++;
});
afterEach(() => overrideSettings());

const userOf = (id: string): AuthValue => ({
  ...signedInAuth,
  authn: signedInAuth.authn && { ...signedInAuth.authn, idToken: { sub: id } },
  userId: id,
  accessToken: `token-of-${id}`,
});
const customers = () => `${services.url}/api/customers/v3/customers`;
const published = () => services.data.assets.filter((asset) => asset.status === "PUBLISHED");
const nameOf = (id: string) => String(services.data.assets.find((asset) => asset.id === id)?.name);
const tileNames = () =>
  screen
    .queryAllByTestId("asset-tile")
    .map((tile) => tile.getAttribute("aria-label"))
    .sort();

async function favour(userId: string, assetIds: string[]) {
  for (const assetId of assetIds)
    await fetch(`${customers()}/${userId}/favourites`, {
      method: "POST",
      headers: { Authorization: "Bearer t", "Content-Type": "application/json" },
      body: JSON.stringify({ assetId }),
    });
}

async function download(userId: string, asset: Record<string, unknown>) {
  await fetch(`${customers()}/${userId}/download-links?assetCode=${asset.assetCode}&productCode=${asset.productCode}`, {
    method: "POST",
    headers: { Authorization: "Bearer t", "Content-Type": "application/json" },
    body: "{}",
  });
}

/** The route pages on one request cache, with the signed-in user switchable as sign-out and sign-in do. */
function renderAs(first: AuthValue, route: string, beside: ReactNode = null) {
  const control: { setAuth?: (auth: AuthValue) => void } = {};
  function Session() {
    const [auth, setAuth] = useState(first);
    control.setAuth = setAuth;
    return (
      <Providers auth={auth}>
        <Outlet />
        {beside}
      </Providers>
    );
  }
  const router = createMemoryRouter(
    [{ element: <Session />, errorElement: <PageError />, children: routes[0].children ?? [] }],
    { initialEntries: [route] },
  );
  render(<RouterProvider router={router} />);
  return {
    switchTo: (auth: AuthValue) => act(() => control.setAuth!(auth)),
    go: (to: string) => act(() => router.navigate(to)),
  };
}

describe("a user's lists in the request cache", () => {
  it("a second user signed in on the same cache is shown only their own favourites", async () => {
    const [ann, bob] = [`ann-${run}`, `bob-${run}`];
    const all = published().map((asset) => String(asset.id));
    // Both first pages are full (4 of 4), so each list has further pages.
    const annIds = all.slice(0, 6);
    const bobIds = all.slice(10, 15);
    await favour(ann, annIds);
    await favour(bob, bobIds);
    const view = renderAs(userOf(ann), "/favorites?size=4");
    await waitFor(() => expect(tileNames()).toHaveLength(4));
    reachEnd();
    await waitFor(() => expect(tileNames()).toEqual(annIds.map(nameOf).sort()));

    view.switchTo({ ...signedInAuth, authn: null, userId: "", accessToken: "" });
    view.switchTo(userOf(bob));
    await view.go("/favorites?size=4");
    await waitFor(() => expect(tileNames()).toHaveLength(4));
    reachEnd();
    await waitFor(() => expect(tileNames()).toEqual(bobIds.map(nameOf).sort()));
    // Two users' lists of several pages each: over ten seconds on a loaded machine.
  }, 30000);

  it("un-favouriting on /favorites keeps the list on screen and drops the tile when the answer comes", async () => {
    const user = `cleo-${run}`;
    const ids = published()
      .slice(0, 3)
      .map((asset) => String(asset.id));
    await favour(user, ids);
    renderAs(userOf(user), "/favorites");
    await waitFor(() => expect(tileNames()).toHaveLength(3));
    const [gone, ...kept] = ids.map(nameOf).sort();
    const stays = screen.getByRole("gridcell", { name: kept[0] });
    const tile = screen.getByRole("gridcell", { name: gone });
    const heart = await within(tile).findByRole("button", { name: "Remove from favourites" });
    fireEvent.click(heart);
    await waitFor(() => expect(tileNames()).toEqual(kept));
    // The same element: the list was never replaced by the loading view.
    expect(stays.isConnected).toBe(true);
  });

  it("removing a favourite that sits on a further page takes it off the list", async () => {
    const user = `dora-${run}`;
    const ids = published()
      .slice(0, 3)
      .map((asset) => String(asset.id));
    await favour(user, ids);
    renderAs(userOf(user), "/favorites?size=2");
    await waitFor(() => expect(tileNames()).toHaveLength(2));
    reachEnd();
    const names = ids.map(nameOf).sort();
    await waitFor(() => expect(tileNames()).toEqual(names));
    // Pages come in name order: the last name is on the second page.
    const last = screen.getByRole("gridcell", { name: names[2] });
    fireEvent.click(await within(last).findByRole("button", { name: "Remove from favourites" }));
    await waitFor(() => expect(tileNames()).toEqual(names.slice(0, 2)));
  });

  it("a finished download reaches every loaded page of the download history", async () => {
    const user = `eve-${run}`;
    const assets = published().slice(0, 3);
    for (const asset of assets.slice(0, 2)) await download(user, asset);
    let reloadDownloadLists!: () => void;
    function Downloads() {
      reloadDownloadLists = useReloadDownloadLists();
      return null;
    }
    renderAs(userOf(user), "/history?size=1", <Downloads />);
    await waitFor(() => expect(tileNames()).toHaveLength(2));
    await download(user, assets[2]);
    act(() => reloadDownloadLists());
    await waitFor(() => expect(tileNames()).toEqual(assets.map((asset) => nameOf(String(asset.id))).sort()));
  });
});
