import { act, render, renderHook, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { useState } from "react";
import { Link } from "react-router";
import { useAuth } from "@/auth/AuthProvider";
import { useConnection } from "@/connection/ConnectionProvider";
import { useNavigationContext } from "@/navigation/NavigationProvider";
import { useNotifications } from "@/notifications/NotificationProvider";
import type { Asset } from "@/services";
import { FilterBar } from "@/filters/FilterBar";
import { FilterToggle } from "@/filters/FilterToggle";
import { FilterSortProvider, useFilterSort } from "@/state/filterSort";
import {
  storeReducer,
  StoreProvider,
  useStore,
  useStoreDispatch,
  useStoreState,
  type StoreAction,
  type StoreState,
} from "@/state/store";
import {
  CARD_SIZE_KEY,
  useCardSize,
  useDetailsAsset,
  useSelectedAsset,
  useSetCardSize,
  useSetDetailsAsset,
  useSetSelectedAsset,
  useSidebarOpen,
  ViewStateProvider,
} from "@/state/viewState";
import { useContextMenu } from "@/ui/menu/ContextMenuProvider";
import { LocationProbe, renderAt } from "./render";

// Actions from outside the type system, as a stray dispatch would send them.
const untyped = (action: object) => action as StoreAction;

describe("storeReducer", () => {
  const base: StoreState = { categories: [], user: { id: "u" }, details: { websiteURL: "w" } };
  it.each<[string, Parameters<typeof storeReducer>[1], StoreState]>([
    [
      "SET_USER merges shallowly",
      { type: "SET_USER", payload: { user: { id: "v" }, team: { id: "t" } } },
      { ...base, user: { id: "v" }, team: { id: "t" } },
    ],
    ["SET_USER with an empty payload changes nothing", { type: "SET_USER", payload: {} }, base],
    [
      "SET_STATE replaces the whole state",
      { type: "SET_STATE", payload: { preferences: undefined } },
      { preferences: undefined },
    ],
    ["an unknown type changes nothing", untyped({ type: "ADD_DOWNLOAD", payload: 1 }), base],
  ])("%s", (_name, action, expected) => {
    expect(storeReducer(base, action)).toEqual(expected);
  });

  it("keeps the very same state for unknown actions and empty merges", () => {
    expect(storeReducer(base, { type: "SET_USER", payload: {} })).toBe(base);
    expect(storeReducer(base, untyped({ type: "NOPE" }))).toBe(base);
  });

  it("leaves only the second payload after two SET_STATE in a row", () => {
    const once = storeReducer(base, { type: "SET_STATE", payload: { user: { id: "a" } } });
    expect(storeReducer(once, { type: "SET_STATE", payload: { team: { id: "b" } } })).toEqual({ team: { id: "b" } });
  });
});

describe("StoreProvider", () => {
  it("mirrors each new initialState object and drops earlier SET_USER merges", async () => {
    function Feeder() {
      const [seed, setSeed] = useState<StoreState>({ categories: [] });
      return (
        <StoreProvider initialState={seed}>
          <Probe />
          <button onClick={() => setSeed({ details: { websiteURL: "x" } })}>reseed</button>
        </StoreProvider>
      );
    }
    function Probe() {
      const { state, dispatch } = useStore();
      return (
        <>
          <output data-testid="state">{JSON.stringify(state)}</output>
          <button onClick={() => dispatch({ type: "SET_USER", payload: { user: { id: "u" } } })}>merge</button>
        </>
      );
    }
    render(<Feeder />);
    await userEvent.click(screen.getByText("merge"));
    expect(screen.getByTestId("state")).toHaveTextContent('{"categories":[],"user":{"id":"u"}}');
    await userEvent.click(screen.getByText("reseed"));
    expect(screen.getByTestId("state")).toHaveTextContent('{"details":{"websiteURL":"x"}}');
  });
});

describe("setter-only users", () => {
  // Each row: a provider, a component that only sets (its renders counted), and a reader that
  // shows the value the setter changed.
  const renders = { count: 0 };
  function StoreSetter() {
    renders.count++;
    const dispatch = useStoreDispatch();
    return <button onClick={() => dispatch({ type: "SET_USER", payload: { user: { id: "v" } } })}>set</button>;
  }
  function StoreReader() {
    return <output>{String(useStoreState().user?.id)}</output>;
  }
  function CardSizeSetter() {
    renders.count++;
    const setSize = useSetCardSize();
    return <button onClick={() => setSize(4)}>set</button>;
  }
  function CardSizeReader() {
    return <output>{String(useCardSize())}</output>;
  }
  function SelectionSetter() {
    renders.count++;
    const select = useSetSelectedAsset();
    return <button onClick={() => select({ id: "a" } as Asset)}>set</button>;
  }
  function SelectionReader() {
    return <output>{useSelectedAsset()?.id ?? "none"}</output>;
  }
  const STORE_SEED: StoreState = { user: { id: "u" } };

  it.each<
    [
      string,
      (children: React.ReactNode) => React.ReactElement,
      () => React.ReactNode,
      () => React.ReactNode,
      string,
      string,
    ]
  >([
    [
      "store dispatch",
      (children) => <StoreProvider initialState={STORE_SEED}>{children}</StoreProvider>,
      StoreSetter,
      StoreReader,
      "u",
      "v",
    ],
    [
      "card size setter",
      (children) => <ViewStateProvider>{children}</ViewStateProvider>,
      CardSizeSetter,
      CardSizeReader,
      "2",
      "4",
    ],
    [
      "selection setter",
      (children) => <ViewStateProvider>{children}</ViewStateProvider>,
      SelectionSetter,
      SelectionReader,
      "none",
      "a",
    ],
  ])("%s does not re-render when the value it set changes", async (_name, provider, Setter, Reader, before, after) => {
    renders.count = 0;
    renderAt(
      provider(
        <>
          <Setter />
          <Reader />
        </>,
      ),
    );
    expect(screen.getByRole("status")).toHaveTextContent(before);
    const settled = renders.count;
    await userEvent.click(screen.getByRole("button", { name: "set" }));
    expect(screen.getByRole("status")).toHaveTextContent(after);
    expect(renders.count).toBe(settled);
  });
});

describe("accessors outside their providers", () => {
  it.each<[string, () => unknown, string]>([
    ["useStore", useStore, "useStore must be used within a StoreProvider"],
    ["useStoreState", useStoreState, "useStoreState must be used within a StoreProvider"],
    ["useStoreDispatch", useStoreDispatch, "useStoreDispatch must be used within a StoreProvider"],
    ["useFilterSort", useFilterSort, "useFilterSort must be used within a FilterSortProvider"],
    ["useContextMenu", useContextMenu, "useContextMenu must be used within a ContextMenuProvider"],
    ["useNavigationContext", useNavigationContext, "useNavigationContext must be used within a NavigationProvider"],
    ["useAuth", useAuth, "useAuth must be used within an AuthProvider"],
    ["useConnection", useConnection, "useConnection must be used within a ConnectionProvider"],
    ["useNotifications", useNotifications, "useNotifications must be used within a NotificationProvider"],
  ])("%s fails with its message", (_name, hook, message) => {
    vi.spyOn(console, "error").mockImplementation(() => undefined);
    expect(() => renderHook(hook)).toThrow(message);
  });

  it("view-state accessors give inert defaults", () => {
    const { result } = renderHook(() => ({
      selected: useSelectedAsset(),
      details: useDetailsAsset(),
      size: useCardSize(),
      open: useSidebarOpen(),
      setSize: useSetCardSize(),
    }));
    expect(result.current).toMatchObject({ selected: null, details: null, size: 2, open: true });
    expect(() => result.current.setSize(4)).not.toThrow();
  });
});

describe("ViewStateProvider", () => {
  function CardSize() {
    const size = useCardSize();
    const setSize = useSetCardSize();
    return <button onClick={() => setSize(3)}>size {size}</button>;
  }

  it("stores the card size, starting at 2 with the key written at first start", async () => {
    renderAt(
      <ViewStateProvider>
        <CardSize />
      </ViewStateProvider>,
    );
    expect(screen.getByRole("button")).toHaveTextContent("size 2");
    expect(window.localStorage.getItem(CARD_SIZE_KEY)).toBe("2");
    await userEvent.click(screen.getByRole("button"));
    expect(window.localStorage.getItem(CARD_SIZE_KEY)).toBe("3");
  });

  it.each([
    ["3", "size 3"],
    ["not json", "size 2"],
    ["9", "size 2"],
  ])("restores a stored %j as %s", (stored, shown) => {
    window.localStorage.setItem(CARD_SIZE_KEY, stored);
    renderAt(
      <ViewStateProvider>
        <CardSize />
      </ViewStateProvider>,
    );
    expect(screen.getByRole("button")).toHaveTextContent(shown);
  });

  it("clears the selected and details asset when only the query changes", async () => {
    const asset = { id: "a" } as Asset;
    function Selection() {
      const setSelected = useSetSelectedAsset();
      const setDetails = useSetDetailsAsset();
      const selected = useSelectedAsset();
      const details = useDetailsAsset();
      return (
        <>
          <button
            onClick={() => {
              setSelected(asset);
              setDetails(asset);
            }}
          >
            pick
          </button>
          <output>{`${selected?.id ?? "none"}/${details?.id ?? "none"}`}</output>
          <Link to="/assets?assetType=HDRI">filter</Link>
        </>
      );
    }
    renderAt(
      <ViewStateProvider>
        <Selection />
      </ViewStateProvider>,
      "/assets",
    );
    await userEvent.click(screen.getByText("pick"));
    expect(screen.getByRole("status")).toHaveTextContent("a/a");
    await userEvent.click(screen.getByText("filter"));
    expect(screen.getByRole("status")).toHaveTextContent("none/none");
  });
});

describe("FilterSortProvider and its controls", () => {
  const withFilters = (ui: React.ReactNode) => (
    <FilterSortProvider filterParam="assetType" sortParam="sort" assetPath="/assets" notAllowedPaths={["/"]}>
      {ui}
      <LocationProbe />
    </FilterSortProvider>
  );
  function Bar() {
    const { isFilterBarOpen, toggleIsFilterBarOpen } = useFilterSort();
    return (
      <>
        <FilterToggle isOpen={isFilterBarOpen} onToggle={toggleIsFilterBarOpen} />
        {isFilterBarOpen && <FilterBar />}
      </>
    );
  }
  const where = () => screen.getByTestId("location").textContent;

  it("sets, removes and clears the query parameters, keeping the others", async () => {
    renderAt(withFilters(<Bar />), "/assets?searchTerm=oak&categoryPathPrefix=Materials&assetType=HDRI");
    await userEvent.click(screen.getByRole("button", { name: "Open filters" }));
    expect(screen.getByRole("button", { name: "Type" })).toHaveTextContent("HDRIs");

    await userEvent.click(screen.getByRole("button", { name: "Sort" }));
    await userEvent.click(screen.getByRole("option", { name: "Newest" }));
    expect(where()).toBe("/assets?searchTerm=oak&categoryPathPrefix=Materials&assetType=HDRI&sort=publishedAt%2Cname");

    await userEvent.click(screen.getByRole("button", { name: "Type" }));
    await userEvent.click(screen.getByRole("option", { name: "All Types" }));
    expect(where()).toBe("/assets?searchTerm=oak&categoryPathPrefix=Materials&sort=publishedAt%2Cname");

    await userEvent.click(screen.getByRole("button", { name: "Clear" }));
    expect(where()).toBe("/assets?searchTerm=oak&categoryPathPrefix=Materials");
  });

  it("closing the bar clears the type filter and sort order", async () => {
    renderAt(withFilters(<Bar />), "/favorites?assetType=MODEL&sort=publishedAt%2Cname&size=48");
    await userEvent.click(screen.getByRole("button", { name: "Open filters" }));
    await userEvent.click(screen.getByRole("button", { name: "Close filters" }));
    expect(where()).toBe("/favorites?size=48");
    expect(screen.queryByTestId("filter-bar")).not.toBeInTheDocument();
  });

  it("disables both drop-downs on / while the toggle still works", async () => {
    renderAt(withFilters(<Bar />), "/");
    await userEvent.click(screen.getByRole("button", { name: "Open filters" }));
    expect(screen.getByRole("button", { name: "Type" })).toBeDisabled();
    expect(screen.getByRole("button", { name: "Sort" })).toBeDisabled();
    expect(screen.getByRole("button", { name: "Sort" })).toHaveTextContent("Sort: A-Z");
    await act(async () => userEvent.click(screen.getByRole("button", { name: "Close filters" })));
    expect(screen.queryByTestId("filter-bar")).not.toBeInTheDocument();
  });
});
