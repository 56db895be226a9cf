import { screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { Link } from "react-router";
import { CatalogPanels } from "@/navigation/CatalogPanels";
import { NavigationList, navigationHref, type NavigationItem } from "@/navigation/NavigationList";
import { NavigationProvider, useNavigationContext } from "@/navigation/NavigationProvider";
import { currentPathFor, expansionsFor, NAVIGATION_PANELS, panelTree } from "@/navigation/panels";
import { buildCategoryTree, childRows, unwrapSingleRoot, type TreeNode } from "@/navigation/tree";
import { USER_NAV_ITEMS } from "@/frame/navItems";
import type { Category } from "@/services";
import { LocationProbe, renderAt } from "./render";

const shape = (nodes: TreeNode[]): unknown =>
  nodes.map((n) => [n.id, n.depth, ...(n.categories.length ? [shape(n.categories)] : [])]);
const cat = (path: string | undefined, categoryType = "ASSETS", status = "PUBLISHED"): Category => ({
  name: path ?? "",
  path,
  categoryType,
  status,
});
const panel = (key: string) => NAVIGATION_PANELS.find((p) => p.key === key)!;

describe("buildCategoryTree", () => {
  it.each<[string, Array<string | undefined>, unknown]>([
    [
      "siblings share one parent; a later parent record adds nothing",
      ["A_B", "A_C", "A"],
      [
        [
          "A",
          0,
          [
            ["A_B", 1],
            ["A_C", 1],
          ],
        ],
      ],
    ],
    [
      "top-level nodes keep first appearance order",
      ["Z", "A_B", "M"],
      [
        ["Z", 0],
        ["A", 0, [["A_B", 1]]],
        ["M", 0],
      ],
    ],
    ["records without a path are skipped", [undefined, "A"], [["A", 0]]],
    ["an empty segment yields an unnamed node", ["A__B"], [["A", 0, [["A_", 1, [["A__B", 2]]]]]]],
  ])("%s", (_name, paths, expected) => {
    expect(shape(buildCategoryTree(paths.map((p) => ({ path: p }))))).toEqual(expected);
  });

  it("keeps only the first 10 of 12 segments", () => {
    const path = Array.from({ length: 12 }, (_, i) => `S${i}`).join("_");
    let node = buildCategoryTree([{ path }])[0];
    let depth = 0;
    while (node.categories.length) {
      node = node.categories[0];
      depth++;
    }
    expect(depth).toBe(9);
    expect(node.name).toBe("S9");
  });

  it("marks only the exact id as selected and hides unnamed children from the rows", () => {
    const [root] = buildCategoryTree([{ path: "A_B" }, { path: "A__C" }], { selected: "A_B" });
    expect(root.selected).toBe(false);
    expect(childRows(root).map((n) => [n.id, n.selected])).toEqual([["A_B", true]]);
  });
});

describe("navigation panels", () => {
  const records = [
    cat("Materials_Wood"),
    cat("Industry_Auto"),
    cat("Industry_Food"),
    cat("Style_Minimal"),
    cat("Hidden", "ASSETS", "UNPUBLISHED"),
    cat(undefined),
    cat("New", "COLLECTIONS"),
    cat("featured_x", "COLLECTIONS"),
    cat("FREE", "COLLECTIONS"),
    cat("Interiors_Kitchen", "COLLECTIONS"),
  ];

  it.each<[string, unknown]>([
    ["categories", [["Materials", 0, [["Materials_Wood", 1]]]]],
    [
      "industryCategories",
      [
        ["Industry_Auto", 1],
        ["Industry_Food", 1],
      ],
    ],
    ["styleCategories", [["Style_Minimal", 1]]],
    ["collectionCategories", [["Interiors", 0, [["Interiors_Kitchen", 1]]]]],
  ])("%s panel filters and post-processes its records", (key, expected) => {
    expect(shape(panelTree(panel(key), records, null, "/"))).toEqual(expected);
  });

  it.each<[string, string[], unknown]>([
    ["a first root with children gives way to them", ["A_x", "B"], [["A_x", 1]]],
    [
      "a first root without children stays, with the rest",
      ["A", "B_y"],
      [
        ["A", 0],
        ["B", 0, [["B_y", 1]]],
      ],
    ],
  ])("unwrapping the root: %s", (_name, paths, expected) => {
    expect(shape(unwrapSingleRoot(buildCategoryTree(paths.map((path) => ({ path })))))).toEqual(expected);
  });

  it("shows a selected node only while the current path is the panel's", () => {
    expect(panelTree(panel("categories"), records, "Materials", "/assets")[0].selected).toBe(true);
    expect(panelTree(panel("categories"), records, "Materials", "/collections")[0].selected).toBe(false);
  });

  it.each([
    ["/assets", "INDUSTRY_Auto", "/industry"],
    ["/assets", "style_minimal", "/style"],
    ["/assets", "Materials", "/assets"],
    ["/collections", "", "/collections"],
  ])("route %s with prefix %j counts as %s", (route, prefix, current) => {
    expect(currentPathFor(route, prefix)).toBe(current);
  });

  it("expands every prefix of the category path", () => {
    expect(expansionsFor("A_B_C")).toEqual({ 0: "A", 1: "A_B", 2: "A_B_C" });
  });
});

describe("NavigationList links", () => {
  const favourites = USER_NAV_ITEMS[0];
  it.each([
    ["", "/favorites?sort=publishedAt%2Cname"],
    ["?sort=publishedAt%2Cname", "/favorites?sort=publishedAt%2Cname"],
    ["?assetType=HDRI&searchTerm=x", "/favorites?sort=publishedAt%2Cname&assetType=HDRI"],
    ["?sort=name&assetType=MODEL", "/favorites?sort=name&assetType=MODEL"],
  ])("carries filter and sort from %j", (search, href) => {
    expect(navigationHref(favourites, search)).toBe(href);
  });

  it("hides user-only items until the store holds a user and highlights the current one", () => {
    const items: NavigationItem[] = [{ id: "new", name: "New", path: "/" }, ...USER_NAV_ITEMS];
    const { unmount } = renderAt(<NavigationList navigationItems={items} />, "/");
    expect(screen.getAllByRole("link").map((l) => l.textContent)).toEqual(["New"]);
    unmount();
    renderAt(<NavigationList navigationItems={items} user={{ id: "u" }} />, "/favorites?sort=publishedAt%2Cname");
    expect(screen.getByRole("link", { name: "My Favorites" })).toHaveAttribute("aria-current", "page");
    expect(screen.getByRole("link", { name: "New" })).not.toHaveAttribute("aria-current");
  });
});

describe("NavigationProvider with the sidebar panels", () => {
  const categories = [
    cat("Materials_Wood_Oak"),
    cat("Materials_Metal"),
    cat("Models"),
    cat("Industry_Auto"),
    cat("Interiors_Kitchen", "COLLECTIONS"),
  ];
  function Flags() {
    const nav = useNavigationContext();
    return <output data-testid="flags">{`${nav.isAssetsPath}/${nav.isIndustryPath}/${nav.selected}`}</output>;
  }
  const tree = (route: string) =>
    renderAt(
      <NavigationProvider metadata={{ categories }}>
        <CatalogPanels />
        <Flags />
        <LocationProbe />
      </NavigationProvider>,
      route,
    );

  it("opens one panel at a time", async () => {
    tree("/");
    await userEvent.click(screen.getByRole("button", { name: "Asset Type" }));
    expect(screen.getByRole("button", { name: "Asset Type" })).toHaveAttribute("aria-expanded", "true");
    await userEvent.click(screen.getByRole("button", { name: "Industry" }));
    expect(screen.getByRole("button", { name: "Asset Type" })).toHaveAttribute("aria-expanded", "false");
    expect(screen.getByRole("link", { name: "Auto" })).toHaveAttribute(
      "href",
      "/assets?categoryPathPrefix=Industry_Auto",
    );
  });

  it("expands from the route prefix, and a click on an expanded node collapses it and still navigates", async () => {
    tree("/assets?categoryPathPrefix=Materials_Wood");
    await userEvent.click(screen.getByRole("button", { name: "Asset Type" }));
    expect(screen.getByRole("link", { name: "Oak" })).toBeInTheDocument();
    expect(screen.getByRole("link", { name: "Wood" })).toHaveAttribute("aria-current", "page");

    await userEvent.click(screen.getByRole("link", { name: "Materials" }));
    expect(screen.getByTestId("location")).toHaveTextContent("/assets?categoryPathPrefix=Materials");
    expect(screen.queryByRole("link", { name: "Wood" })).not.toBeInTheDocument();

    await userEvent.click(screen.getByRole("link", { name: "Materials" }));
    expect(screen.getByRole("link", { name: "Wood" })).toBeInTheDocument();
  });

  it.each([
    ["Wood&Oak", "Wood&Oak"],
    ["Wood#Oak", "Wood#Oak"],
    ["Wood+Oak", "Wood+Oak"],
    ["Wood%Oak", "Wood%Oak"],
    ["Wood%26Oak", "Wood%26Oak"],
    ["Wood_R&D", "R&D"],
  ])("a click on category %j selects exactly that category", async (id, name) => {
    const decoys = [cat("Wood"), cat("Wood Oak"), cat("Wood_R")];
    renderAt(
      <NavigationProvider metadata={{ categories: [...decoys, cat(id)] }}>
        <CatalogPanels only="categories" />
        <Flags />
      </NavigationProvider>,
      "/",
    );
    await userEvent.click(screen.getByRole("button", { name: "Asset Type" }));
    if (id.includes("_")) await userEvent.click(screen.getByRole("link", { name: "Wood" }));
    await userEvent.click(screen.getByRole("link", { name }));
    expect(screen.getByTestId("flags")).toHaveTextContent(`true/false/${id}`, { normalizeWhitespace: false });
    expect(screen.getByRole("link", { name })).toHaveAttribute("aria-current", "page");
  });

  it.each<[string, Category[], string, string[], string[]]>([
    [
      "child rows are sorted by id, locale-aware",
      [cat("M_b"), cat("M_C"), cat("M_a")],
      "/assets?categoryPathPrefix=M",
      [],
      ["M", "a", "b", "C"],
    ],
    [
      "the route's category expands its panel while the panel's path is current",
      [cat("Materials_Wood")],
      "/assets?categoryPathPrefix=Materials_Wood",
      [],
      ["Materials", "Wood"],
    ],
    [
      "another panel's route expands nothing here",
      [cat("Materials_Wood"), cat("Materials_Wood", "COLLECTIONS")],
      "/collections?categoryPathPrefix=Materials_Wood",
      [],
      ["Materials"],
    ],
    [
      "a top-level click forgets the deeper expansions",
      [cat("A_x_1"), cat("B_y")],
      "/assets",
      ["A", "x", "B", "A"],
      ["A", "x", "B"],
    ],
  ])("asset panel: %s", async (_name, categories, route, clicks, links) => {
    renderAt(
      <NavigationProvider metadata={{ categories }}>
        <CatalogPanels only="categories" />
      </NavigationProvider>,
      route,
    );
    await userEvent.click(screen.getByRole("button", { name: "Asset Type" }));
    for (const name of clicks) await userEvent.click(screen.getByRole("link", { name }));
    expect(screen.getAllByRole("link").map((link) => link.textContent)).toEqual(links);
  });

  it.each([
    ["/assets?categoryPathPrefix=Materials", "Asset Type"],
    ["/collections", "Collections"],
    ["/assets?categoryPathPrefix=Industry_Auto", "Industry"],
  ])("on %s only the %s panel is highlighted", (route, title) => {
    tree(route);
    const highlighted = ["Asset Type", "Collections", "Industry"].filter((name) =>
      screen.getByRole("button", { name }).classList.contains("text-gray-0"),
    );
    expect(highlighted).toEqual([title]);
  });

  it("a route change from outside the panels selects and expands the route's category", async () => {
    renderAt(
      <NavigationProvider metadata={{ categories }}>
        <CatalogPanels only="categories" />
        <Link to="/assets?categoryPathPrefix=Materials_Metal">elsewhere</Link>
      </NavigationProvider>,
      "/assets?categoryPathPrefix=Materials_Wood",
    );
    await userEvent.click(screen.getByRole("button", { name: "Asset Type" }));
    await userEvent.click(screen.getByRole("link", { name: "elsewhere" }));
    expect(screen.getByRole("link", { name: "Metal" })).toHaveAttribute("aria-current", "page");
    expect(screen.getByRole("link", { name: "Wood" })).not.toHaveAttribute("aria-current");
  });

  it("search results leave no panel highlighted and no category selected", async () => {
    renderAt(
      <NavigationProvider metadata={{ categories }}>
        <CatalogPanels only="categories" />
        <Link to="/assets?searchTerm=oak&assetType=MATERIAL">search</Link>
      </NavigationProvider>,
      "/assets?categoryPathPrefix=Materials_Wood",
    );
    await userEvent.click(screen.getByRole("button", { name: "Asset Type" }));
    expect(screen.getByRole("link", { name: "Wood" })).toHaveAttribute("aria-current", "page");
    await userEvent.click(screen.getByRole("link", { name: "search" }));
    expect(screen.getByRole("button", { name: "Asset Type" })).not.toHaveClass("text-gray-0");
    expect(document.querySelector('[aria-current="page"]')).toBeNull();
  });

  it("makes the Industry panel active for an industry prefix on /assets", () => {
    tree("/assets?categoryPathPrefix=industry_auto");
    expect(screen.getByTestId("flags")).toHaveTextContent("false/true/industry_auto");
  });

  it("lists only top-level collection categories, linking to /collections", async () => {
    tree("/collections");
    await userEvent.click(screen.getByRole("button", { name: "Collections" }));
    await userEvent.click(screen.getByRole("link", { name: "Interiors" }));
    expect(screen.getByTestId("location")).toHaveTextContent("/collections?categoryPathPrefix=Interiors");
    expect(screen.queryByRole("link", { name: "Kitchen" })).not.toBeInTheDocument();
  });
});
