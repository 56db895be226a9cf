// The search header over a snapshot: suggestions, keys, popular searches and where a search goes.
import { act, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { createMemoryRouter, RouterProvider } from "react-router";
import { trackSearch } from "@/analytics/events";
import { SearchHeader } from "@/frame/SearchHeader";
import { fakeBridge } from "@/platform";
import type { SnapshotAsset } from "@/search/snapshotAsset";
import { installObservers, Providers } from "./browseHarness";

vi.mock("@/analytics/events", async (original) => ({
  ...(await original<typeof import("@/analytics/events")>()),
  trackSearch: vi.fn(),
}));

const SNAPSHOT: SnapshotAsset[] = [
  { id: "1", assetType: "MATERIAL", tags: ["Brushed", "Metal", "steel"] },
  { id: "2", assetType: "MODEL", tags: ["wood", "chair"] },
  { id: "3", assetType: "MATERIAL", tags: ["wood", "hardwood", "floor"] },
];

function mount(route = "/", snapshot = SNAPSHOT) {
  const router = createMemoryRouter(
    [
      {
        path: "*",
        element: (
          <Providers snapshot={snapshot}>
            <SearchHeader
              wide
              isFilterBarOpen={false}
              onToggleFilterBar={() => undefined}
              canRandomize
              onRandomize={() => undefined}
            />
          </Providers>
        ),
      },
    ],
    { initialEntries: [route] },
  );
  render(<RouterProvider router={router} />);
  const where = () => `${router.state.location.pathname}${router.state.location.search}`;
  return { where, input: screen.getByRole("textbox") as HTMLInputElement };
}

beforeEach(() => {
  installObservers();
  vi.mocked(trackSearch).mockClear();
  vi.spyOn(console, "log").mockImplementation(() => undefined);
});

const suggestions = () =>
  within(screen.queryByRole("listbox") ?? document.createElement("div"))
    .queryAllByRole("option")
    .map((option) => option.textContent);

describe("search bar", () => {
  it("types, suggests, and submits the words joined by commas, keeping type and sort", async () => {
    const user = userEvent.setup();
    const { where, input } = mount("/collections/single?collectionId=c&assetType=MATERIAL&sort=publishedAt%2Cname");
    expect(input).toHaveAttribute("placeholder", "Search Materials, Models, HDRIs, and Textures");
    await user.click(input);
    await user.type(input, "wood");
    await waitFor(() => expect(suggestions()).toEqual(["Wood", "Hardwood"]));
    await user.clear(input);
    await user.type(input, "brushed metal");
    await waitFor(() => expect(suggestions()).toEqual(["Brushed Metal"]));
    await user.keyboard("{Enter}");
    expect(where()).toBe("/assets?assetType=MATERIAL&sort=publishedAt%2Cname&searchTerm=brushed%2Cmetal");
    expect(trackSearch).toHaveBeenCalledWith("brushed metal");
    expect(screen.queryByRole("listbox")).not.toBeInTheDocument();
    expect(input.value).toBe("brushed metal");
  });

  it("moves into the list with ArrowDown and selects a suggestion in title case", async () => {
    const user = userEvent.setup();
    const { where, input } = mount("/");
    await user.click(input);
    await user.type(input, "brushed metal");
    await waitFor(() => expect(suggestions()).toEqual(["Brushed Metal"]));
    await user.keyboard("{ArrowDown}");
    expect(screen.getByRole("option", { name: "Brushed Metal" })).toHaveFocus();
    await user.keyboard("{Enter}");
    expect(where()).toBe("/assets?searchTerm=Brushed%2CMetal");
  });

  it("an empty Enter goes to /assets without a search event; a popular search searches its word", async () => {
    const user = userEvent.setup();
    const { where, input } = mount("/free?searchTerm=old");
    // The pushed value is applied last when the bar first shows: the box starts empty.
    expect(input.value).toBe("");
    await user.click(input);
    await user.keyboard("{Enter}");
    expect(where()).toBe("/assets");
    expect(trackSearch).not.toHaveBeenCalled();
    await user.click(input);
    await user.click(screen.getByRole("button", { name: "Free" }));
    expect(where()).toBe("/assets?searchTerm=Free");
  });

  it("Escape empties the box but keeps the route; the clear button drops the search", async () => {
    const user = userEvent.setup();
    const { where, input } = mount("/assets?searchTerm=oak&assetType=MODEL&page=3");
    await user.click(input);
    await user.keyboard("{Escape}");
    expect(input.value).toBe("");
    expect(where()).toBe("/assets?searchTerm=oak&assetType=MODEL&page=3");
    await user.type(input, "x");
    await user.click(screen.getByRole("button", { name: "Clear search" }));
    expect(where()).toBe("/assets?assetType=MODEL");
    expect(input.value).toBe("");
  });

  it("shows the spinner while the index is not ready", async () => {
    const user = userEvent.setup();
    const { input } = mount("/", []);
    await user.click(input);
    expect(screen.getByRole("status", { name: "Loading" })).toBeInTheDocument();
  });

  it("handles the clipboard keys for the search input itself", async () => {
    const bridge = fakeBridge();
    bridge.answer("plugin:clipboard-manager|write_text", null);
    bridge.answer("plugin:clipboard-manager|read_text", "metal");
    const { input } = mount("/");
    act(() => input.focus());
    fireEvent.change(input, { target: { value: "brushed steel" } });
    input.setSelectionRange(8, 13);
    fireEvent.keyDown(input, { key: "x", ctrlKey: true });
    await waitFor(() => expect(input.value).toBe("brushed "));
    expect(bridge.callsOf("plugin:clipboard-manager|write_text")[0].args).toEqual({ text: "steel" });
    input.setSelectionRange(8, 8);
    fireEvent.keyDown(input, { key: "v", ctrlKey: true });
    await waitFor(() => expect(input.value).toBe("brushed metal"));
    const other = document.body.appendChild(document.createElement("input"));
    other.focus();
    const event = new KeyboardEvent("keydown", { key: "a", ctrlKey: true, bubbles: true, cancelable: true });
    other.dispatchEvent(event);
    expect(event.defaultPrevented).toBe(true);
    other.remove();
  });
});
