// The filter and sort state in the query parameters, and the bar that sets them.
import { act, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { FilterBar } from "@/filters/FilterBar";
import { FilterToggle } from "@/filters/FilterToggle";
import { FilterSortProvider, useFilterSort } from "@/state/filterSort";
import { LocationProbe, renderAt } from "./render";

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
