// The view state: card size, selection and details asset.
import { screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { Link } from "react-router";
import type { Asset } from "@/services";
import {
  CARD_SIZE_KEY,
  useCardSize,
  useDetailsAsset,
  useSelectedAsset,
  useSetCardSize,
  useSetDetailsAsset,
  useSetSelectedAsset,
  ViewStateProvider,
} from "@/state/viewState";
import { renderAt } from "./render";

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
