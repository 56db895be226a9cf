// How components reach the shared contexts: setters apart from values, and the accessors' messages outside
// their providers.
import { renderHook, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { useAuth } from "@/auth/AuthProvider";
import { useConnection } from "@/connection/ConnectionProvider";
import { useNavigationContext } from "@/navigation/NavigationProvider";
import { useNotifications } from "@/notifications/NotificationProvider";
import type { Asset } from "@/services";
import { useFilterSort } from "@/state/filterSort";
import { StoreProvider, useStore, useStoreDispatch, useStoreState, type StoreState } from "@/state/store";
import {
  useCardSize,
  useDetailsAsset,
  useSelectedAsset,
  useSetCardSize,
  useSetSelectedAsset,
  useSidebarOpen,
  ViewStateProvider,
} from "@/state/viewState";
import { useContextMenu } from "@/ui/menu/ContextMenuProvider";
import { renderAt } from "./render";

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
