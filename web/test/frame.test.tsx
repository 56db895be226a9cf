import { act, fireEvent, render, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import type { ReactNode } from "react";
import { createMemoryRouter, RouterProvider } from "react-router";
import { AuthContext, type AuthValue } from "@/auth/AuthProvider";
import { overrideSettings } from "@/config/settings";
import { ConnectionProvider } from "@/connection/ConnectionProvider";
import { AppShell, frameState } from "@/frame/AppShell";
import { randomizeTarget } from "@/frame/randomize";
import { RailButton } from "@/frame/RailButton";
import { NotificationProvider } from "@/notifications/NotificationProvider";
import { AppUpdaterProvider } from "@/updates/AppUpdaterProvider";
import { fakeBridge } from "@/platform";
import { routes } from "@/routes";
import { AssetSearchProvider } from "@/search/AssetSearchProvider";
import type { CatalogueMetadata, Category } from "@/services";
import { FilterSortProvider } from "@/state/filterSort";
import { hasSessionData, StoreProvider, type SessionLoads, type StoreState } from "@/state/store";
import { ViewStateProvider } from "@/state/viewState";
import { ContextMenuProvider } from "@/ui/menu/ContextMenuProvider";
import { renderAt } from "./render";
import { signedOutAuth } from "./session";

const signedOut = signedOutAuth;
const signedIn: AuthValue = {
  ...signedOut,
  authn: { accessTokenResponse: {}, idToken: { sub: "u" }, state: "MyState", authenticated: Date.now() },
  userId: "u",
  accessToken: "t",
};

const metadataWith = (categories: Category[]): CatalogueMetadata => ({
  renderers: [],
  textureResolutions: [],
  assetTypes: [],
  categories,
});

function Frame({
  auth,
  metadata = metadataWith([]),
  store = {},
  children,
}: {
  auth: AuthValue;
  metadata?: CatalogueMetadata;
  store?: StoreState;
  children?: ReactNode;
}) {
  return (
    <AuthContext.Provider value={auth}>
      <StoreProvider initialState={store}>
        <ConnectionProvider>
          <ContextMenuProvider>
            <ViewStateProvider>
              <FilterSortProvider filterParam="assetType" sortParam="sort" assetPath="/assets" notAllowedPaths={["/"]}>
                <AssetSearchProvider assets={[]}>
                  <NotificationProvider>
                    <AppUpdaterProvider>
                      <AppShell metadata={metadata}>{children ?? <p>page content</p>}</AppShell>
                    </AppUpdaterProvider>
                  </NotificationProvider>
                </AssetSearchProvider>
              </FilterSortProvider>
            </ViewStateProvider>
          </ContextMenuProvider>
        </ConnectionProvider>
      </StoreProvider>
    </AuthContext.Provider>
  );
}

function setWidth(width: number) {
  Object.defineProperty(window, "innerWidth", { configurable: true, value: width });
  window.dispatchEvent(new Event("resize"));
}

beforeEach(() => {
  setWidth(1440);
  overrideSettings({ siteBase: "https://site.example.test", supportBase: "https://support.example.test" });
});
afterEach(() => overrideSettings());

describe("frame states", () => {
  it.each<[boolean, boolean, string, string]>([
    [true, true, "/", "checking"],
    [false, false, "/assets", "signed-out"],
    [false, false, "/login/callback", "signed-in"],
    [false, false, "/logout/callback", "signed-in"],
    [false, true, "/", "signed-in"],
  ])("processing=%s session=%s on %s is %s", (processing, session, path, state) => {
    expect(frameState(processing, session, path)).toBe(state);
  });

  it("shows nothing but Loading... while the session is checked", () => {
    renderAt(<Frame auth={{ ...signedOut, isAuthProcessing: true }} />, "/assets");
    expect(screen.getByText("Loading...")).toBeInTheDocument();
    expect(screen.queryByText("page content")).not.toBeInTheDocument();
    expect(screen.queryByText("Sign In")).not.toBeInTheDocument();
  });

  it("draws the signed-in frame on a callback route without a session", () => {
    const { container } = renderAt(<Frame auth={signedOut} />, "/login/callback");
    expect(screen.getByText("page content")).toBeInTheDocument();
    expect(container.querySelector("header.sticky-header")).not.toBeNull();
  });
});

describe("the session data gate", () => {
  // A store that no loader feeds has nothing to wait for; a fed one waits for both loads.
  const cases: Array<[string, boolean, SessionLoads | undefined]> = [
    ["no loader", true, undefined],
    ["both answered", true, { preferences: true, user: true }],
    ["only the preferences", false, { preferences: true, user: false }],
    ["only the customer", false, { preferences: false, user: true }],
    ["neither", false, { preferences: false, user: false }],
  ];

  it.each(cases)("%s: the gate is open=%s", (_name, open, loaded) => {
    expect(hasSessionData({ loaded })).toBe(open);
  });

  it.each(cases)("%s: the sidebar and its footer are drawn=%s", (_name, open, loaded) => {
    renderAt(<Frame auth={signedIn} store={{ user: { id: "u" }, loaded }} />);
    expect(screen.getByText("page content")).toBeInTheDocument();
    expect(!!screen.queryByRole("navigation", { name: "Sidebar" })).toBe(open);
    for (const name of ["Account", "Settings", "Help"]) expect(!!screen.queryByRole("button", { name })).toBe(open);
  });
});

describe("SignedOutScreen", () => {
  it("disables both buttons while signing in until the toast is closed", async () => {
    const startLogin = vi.fn(() => new Promise<void>(() => undefined));
    vi.spyOn(console, "log").mockImplementation(() => undefined);
    renderAt(<Frame auth={{ ...signedOut, startLogin }} />);
    await userEvent.click(screen.getByRole("button", { name: "Sign In" }));
    expect(startLogin).toHaveBeenCalledTimes(1);
    expect(screen.getByRole("button", { name: "Sign In" })).toBeDisabled();
    expect(screen.getByRole("button", { name: "Create Free Account" })).toBeDisabled();
    expect(screen.getByText("Signing in via your web browser.")).toBeInTheDocument();
    await userEvent.click(screen.getByRole("button", { name: "Close" }));
    expect(screen.getByRole("button", { name: "Sign In" })).toBeEnabled();
  });

  it("gives the buttons back when a sign-in fails after the browser handed back (the move to /)", async () => {
    vi.spyOn(console, "log").mockImplementation(() => undefined);
    const { router } = renderAt(<Frame auth={{ ...signedOut, startLogin: async () => undefined }} />);
    await userEvent.click(screen.getByRole("button", { name: "Sign In" }));
    expect(screen.getByRole("button", { name: "Sign In" })).toBeDisabled();
    await act(() => router.navigate("/", { replace: true }));
    expect(screen.getByRole("button", { name: "Sign In" })).toBeEnabled();
    expect(screen.getByRole("button", { name: "Create Free Account" })).toBeEnabled();
  });

  it("restores the buttons when sign-in fails to start", async () => {
    const error = vi.spyOn(console, "error").mockImplementation(() => undefined);
    vi.spyOn(console, "log").mockImplementation(() => undefined);
    renderAt(<Frame auth={{ ...signedOut, startLogin: () => Promise.reject(new Error("no browser")) }} />);
    await userEvent.click(screen.getByRole("button", { name: "Sign In" }));
    await waitFor(() => expect(screen.getByRole("button", { name: "Sign In" })).toBeEnabled());
    expect(error).toHaveBeenCalledWith("Failed to start signin:", expect.any(Error));
  });

  it("opens the registration page in the system browser", async () => {
    fakeBridge().answer("plugin:shell|open", null);
    renderAt(<Frame auth={signedOut} />);
    await userEvent.click(screen.getByRole("button", { name: "Create Free Account" }));
    expect(fakeBridge().callsOf("plugin:shell|open")).toEqual([
      { cmd: "plugin:shell|open", args: { path: "https://site.example.test/register" } },
    ]);
  });
});

describe("open-external-url", () => {
  it("opens a non-empty url in the system browser, signed in or not, and ignores an empty one", async () => {
    fakeBridge().answer("plugin:shell|open", null);
    renderAt(<Frame auth={signedOut} />);
    await waitFor(() => expect(fakeBridge().listenerCount("open-external-url")).toBe(1));
    act(() => fakeBridge().fire("open-external-url", { url: "" }));
    act(() => fakeBridge().fire("open-external-url", { url: "https://docs.example.test/" }));
    expect(
      fakeBridge()
        .callsOf("plugin:shell|open")
        .map((c) => c.args),
    ).toEqual([{ path: "https://docs.example.test/" }]);
  });
});

describe("sidebar, rail and flyout", () => {
  const categories = [
    { name: "Wood", path: "Materials_Wood", status: "PUBLISHED", categoryType: "ASSETS" },
    { name: "Auto", path: "Industry_Auto", status: "PUBLISHED", categoryType: "ASSETS" },
  ];

  it("shows the rail on narrow windows with Industry only when such a category is published", () => {
    setWidth(800);
    const { unmount } = renderAt(<Frame auth={signedIn} />);
    expect(screen.getByRole("complementary", { name: "Rail" })).toBeInTheDocument();
    expect(screen.queryByRole("button", { name: "Industry" })).not.toBeInTheDocument();
    expect(screen.queryByRole("button", { name: "Style" })).not.toBeInTheDocument();
    unmount();
    renderAt(<Frame auth={signedIn} metadata={metadataWith(categories)} />);
    expect(screen.getByRole("button", { name: "Industry" })).toBeInTheDocument();
    expect(screen.queryByRole("button", { name: "Style" })).not.toBeInTheDocument();
  });

  it("toggles a flyout with its panel button; the content layer closes it", async () => {
    setWidth(800);
    renderAt(<Frame auth={signedIn} metadata={metadataWith(categories)} />);
    await userEvent.click(screen.getByRole("button", { name: "Asset Type" }));
    expect(screen.getByTestId("sidebar-flyout")).toHaveTextContent("Materials");
    await userEvent.click(screen.getByRole("button", { name: "Asset Type" }));
    expect(screen.queryByTestId("sidebar-flyout")).not.toBeInTheDocument();
    await userEvent.click(screen.getByRole("button", { name: "Industry" }));
    expect(screen.getByTestId("sidebar-flyout")).toHaveTextContent("Auto");
    await userEvent.click(screen.getByTestId("flyout-layer"));
    expect(screen.queryByTestId("sidebar-flyout")).not.toBeInTheDocument();
  });

  it("shows the open sidebar on wide windows and collapses it to the rail", async () => {
    renderAt(<Frame auth={signedIn} metadata={metadataWith(categories)} store={{ user: { id: "u" } }} />);
    expect(screen.getByRole("navigation", { name: "Sidebar" })).toBeInTheDocument();
    expect(screen.getByRole("link", { name: "My Downloads" })).toHaveAttribute(
      "href",
      "/downloaded?sort=publishedAt%2Cname",
    );
    await userEvent.click(screen.getByRole("button", { name: "Collapse sidebar" }));
    expect(screen.queryByRole("navigation", { name: "Sidebar" })).not.toBeInTheDocument();
    expect(screen.getByRole("complementary", { name: "Rail" })).toBeInTheDocument();
    await userEvent.click(screen.getByRole("button", { name: "Asset Type" }));
    expect(screen.getByTestId("sidebar-flyout")).toBeInTheDocument();
    await userEvent.click(screen.getByRole("button", { name: "Expand sidebar" }));
    await userEvent.click(screen.getByRole("button", { name: "Collapse sidebar" }));
    expect(screen.queryByTestId("sidebar-flyout")).not.toBeInTheDocument();
  });

  it("opens help pages in the system browser and settings through the page event", async () => {
    fakeBridge().answer("plugin:shell|open", null);
    renderAt(<Frame auth={signedIn} store={{ user: { id: "u" }, preferences: { dcc: "BLENDER" } as never }} />);
    await userEvent.click(screen.getByRole("button", { name: "Help" }));
    await userEvent.click(screen.getByRole("menuitem", { name: "Wrenfold Connectors" }));
    await userEvent.click(screen.getByRole("button", { name: "Settings" }));
    expect(
      fakeBridge()
        .callsOf("plugin:shell|open")
        .map((c) => c.args),
    ).toEqual([{ path: "https://site.example.test/wrenfold-download" }]);
    expect(fakeBridge().emitted).toEqual([{ event: "open-preferences", payload: { dcc: "BLENDER" } }]);
  });
});

describe("notification stack", () => {
  // The stack ends at the window's bottom edge wherever the frame puts it, and scrolls on its own.
  it.each<[string, AuthValue, number, boolean, number]>([
    ["signed out", signedOutAuth, 1440, false, 16],
    ["wide frame", signedIn, 1440, false, 56],
    ["wide frame, filter bar open", signedIn, 1440, true, 104],
    ["narrow frame", signedIn, 800, false, 112],
    ["narrow frame, filter bar open", signedIn, 800, true, 160],
  ])("%s: never reaches below the window", async (_name, auth, width, filterBar, top) => {
    setWidth(width);
    vi.spyOn(console, "log").mockImplementation(() => undefined);
    renderAt(<Frame auth={auth} />, "/assets");
    if (filterBar) await userEvent.click(screen.getAllByRole("button", { name: "Open filters" })[0]);
    for (let index = 1; index <= 12; index++) {
      act(() => fakeBridge().fire("new-notification", { title: `Notice ${index}`, description: "", type: "standard" }));
    }
    const stack = await screen.findByTestId("notification-stack");
    expect(stack).toHaveTextContent("Notice 12");
    expect(stack.style).toMatchObject({
      top: `${top}px`,
      maxHeight: `calc(100vh - ${top}px)`,
      overflowY: "auto",
      overscrollBehavior: "contain",
    });
  });
});

describe("randomize", () => {
  it.each([
    ["", 0.5, "/assets/random?seed=i"],
    [
      "?assetType=HDRI&sort=publishedAt%2Cname&searchTerm=x",
      0.25,
      "/assets/random?seed=9&assetType=HDRI&sort=publishedAt%2Cname",
    ],
  ])("from %j", (search, random, target) => {
    expect(randomizeTarget(search, random)).toBe(target);
  });
});

describe("RootLayout", () => {
  it("renders every route inside the one frame; signed out shows the sign-in screen", async () => {
    vi.stubGlobal(
      "fetch",
      vi.fn(async () => new Response("[]", { headers: { "Content-Type": "application/json" } })),
    );
    try {
      const router = createMemoryRouter(routes, { initialEntries: ["/collections/single?collectionId=x"] });
      render(<RouterProvider router={router} />);
      expect(await screen.findByRole("button", { name: "Sign In" })).toBeInTheDocument();
      await waitFor(() =>
        expect(fetch).toHaveBeenCalledWith(
          expect.stringMatching(/\/asset-management-api\/v1\/categories\?size=2048$/),
          expect.anything(),
        ),
      );
    } finally {
      vi.unstubAllGlobals();
    }
  });

  it("opens a page at its top; Back returns to where the user was", async () => {
    vi.stubGlobal(
      "fetch",
      vi.fn(async () => new Response("[]", { headers: { "Content-Type": "application/json" } })),
    );
    let scrollY = 0;
    Object.defineProperty(window, "scrollY", { configurable: true, get: () => scrollY });
    const scrollTo = vi.fn((_x: number, y: number) => void (scrollY = y));
    vi.stubGlobal("scrollTo", scrollTo);
    try {
      const router = createMemoryRouter(routes, { initialEntries: ["/assets?categoryPathPrefix=Materials"] });
      render(<RouterProvider router={router} />);
      await screen.findByRole("button", { name: "Sign In" });
      scrollY = 910;
      await act(() => router.navigate("/"));
      expect(scrollY).toBe(0);
      await act(() => router.navigate(-1));
      expect(scrollY).toBe(910);
    } finally {
      vi.unstubAllGlobals();
      Object.defineProperty(window, "scrollY", { configurable: true, value: 0 });
    }
  });
});

describe("RailButton", () => {
  it("shows its name after the pointer rests 500 ms and hides it on leaving", () => {
    vi.useFakeTimers();
    try {
      render(<RailButton name="Collections" icon={<span>icon</span>} />);
      const button = screen.getByRole("button", { name: "Collections" });
      fireEvent.mouseEnter(button);
      act(() => vi.advanceTimersByTime(499));
      expect(button).not.toHaveTextContent("Collections");
      act(() => vi.advanceTimersByTime(1));
      expect(button).toHaveTextContent("Collections");
      fireEvent.mouseLeave(button);
      expect(button).not.toHaveTextContent("Collections");
    } finally {
      vi.useRealTimers();
    }
  });
});
