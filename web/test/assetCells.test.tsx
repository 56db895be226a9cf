// A long list of tiles: the route change draws a screenful with the page, the rest right after,
// so a day's downloads cost the page no more than a few.
import { screen, waitFor } from "@testing-library/react";
import { flushSync } from "react-dom";
import { createRoot, type Root } from "react-dom/client";
import { MemoryRouter } from "react-router";
import { AssetCells, FIRST_CELLS } from "@/grids/AssetCells";
import type { Asset } from "@/services";
import { installObservers, Providers, reachEnd, watched } from "./browseHarness";
import { signedOutAuth } from "./session";

const asset = (index: number): Asset =>
  ({
    id: `asset-${index}`,
    name: `Asset ${index}`,
    assetCode: `A${index}`,
    productCode: `P${index}`,
    assetType: "MATERIAL",
    status: "PUBLISHED",
    tags: [],
    images: [],
    thumbnailImage: { id: `t${index}`, path: `/t${index}.png`, imageType: "THUMBNAIL" },
    previewImage: null,
  }) as unknown as Asset;

let root: Root | undefined;
let container: HTMLDivElement;
beforeEach(() => {
  installObservers();
  container = document.createElement("div");
  document.body.append(container);
});
afterEach(() => {
  flushSync(() => root?.unmount());
  container.remove();
  vi.unstubAllGlobals();
});

function drawFirst(count: number, onNearEnd: () => void = () => undefined) {
  const assets = Array.from({ length: count }, (_, index) => asset(index));
  root = createRoot(container);
  // The first commit alone: what the route change waits for.
  flushSync(() =>
    root!.render(
      <MemoryRouter>
        <Providers auth={signedOutAuth}>
          <AssetCells assets={assets} size={2} onNearEnd={onNearEnd} />
        </Providers>
      </MemoryRouter>,
    ),
  );
  return screen.queryAllByTestId("asset-tile").length;
}

describe("tiles of a long list", () => {
  it.each([
    [5, 5],
    [FIRST_CELLS, FIRST_CELLS],
    [150, FIRST_CELLS],
  ])("%i assets: %i tiles come with the page, all of them right after", async (count, first) => {
    expect(drawFirst(count)).toBe(first);
    await waitFor(() => expect(screen.getAllByTestId("asset-tile")).toHaveLength(count));
  });
});

describe("the scroll trigger of a long list", () => {
  it("watches the last item's cell, so the first screenful asks for no further page", async () => {
    const nearEnd = vi.fn();
    drawFirst(FIRST_CELLS + 10, nearEnd);
    reachEnd();
    expect(nearEnd).not.toHaveBeenCalled();

    await waitFor(() => expect(screen.getAllByTestId("asset-tile")).toHaveLength(FIRST_CELLS + 10));
    const cells = [...watched].flatMap(({ elements }) => [...elements]);
    expect(cells.map((cell) => cell.textContent)).toEqual([expect.stringContaining(`Asset ${FIRST_CELLS + 9}`)]);
    reachEnd();
    expect(nearEnd).toHaveBeenCalledTimes(1);
  });
});
