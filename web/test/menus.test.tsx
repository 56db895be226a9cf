// The context menu: where a menu and its submenus open, and the provider that shows them.
import { fireEvent, render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { ContextMenuProvider, useContextMenu } from "@/ui/menu/ContextMenuProvider";
import { placeMenu, placeSubmenu } from "@/ui/menu/placement";
import type { MenuItem } from "@/ui/menu/types";

const view = { innerWidth: 1000, innerHeight: 800, scrollX: 0, scrollY: 0 };

describe("menu placement", () => {
  it.each([
    ["fits as asked", { x: 100, y: 100, fixed: true }, { top: 100, left: 100 }],
    [
      "20 px from the right edge moves left to stay 8 px inside",
      { x: 980, y: 100, fixed: true },
      { top: 100, left: 1000 - 200 - 8 },
    ],
    ["near the bottom moves up", { x: 100, y: 790, fixed: true }, { top: 800 - 300 - 8, left: 100 }],
    [
      "document coordinates count the scroll offset",
      { x: 980, y: 1390, fixed: false, scrollY: 600 },
      { top: 600 + 800 - 300 - 8, left: 792 },
    ],
    ["the top and left edges are not corrected", { x: -50, y: -20, fixed: true }, { top: -20, left: -50 }],
  ])("%s", (_name, input, expected) => {
    expect(placeMenu({ ...view, width: 200, height: 300, ...input })).toEqual(expected);
  });

  it.each([
    ["opens right, 12 px away", { left: 100, right: 300, top: 50 }, { innerWidth: 1000 }, { x: 312, y: 50 }],
    [
      "near the right edge opens on the left",
      { left: 700, right: 900, top: 50 },
      { innerWidth: 1000 },
      { x: 700 - 200 - 12, y: 50 },
    ],
    [
      "no room either side: against the roomier right",
      { left: 150, right: 250, top: 50 },
      { innerWidth: 420 },
      { x: 420 - 200 - 8, y: 50 },
    ],
    ["no room either side: against the left", { left: 170, right: 400, top: 50 }, { innerWidth: 420 }, { x: 8, y: 50 }],
    [
      "a 200 px high list near the bottom is lifted 8 px inside",
      { left: 100, right: 300, top: 700 },
      { innerWidth: 1000 },
      { x: 312, y: 800 - 200 - 8 },
    ],
    ["never above 8 px", { left: 100, right: 300, top: 2 }, { innerWidth: 1000, innerHeight: 150 }, { x: 312, y: 8 }],
  ])("submenu %s", (_name, anchor, size, expected) => {
    expect(placeSubmenu({ ...view, ...size, anchor, width: 200, height: 200, fixed: true })).toEqual(expected);
  });

  it("places a submenu in document coordinates when not fixed", () => {
    expect(
      placeSubmenu({
        ...view,
        scrollX: 5,
        scrollY: 40,
        anchor: { left: 100, right: 300, top: 50 },
        width: 200,
        height: 100,
        fixed: false,
      }),
    ).toEqual({
      x: 317,
      y: 90,
    });
  });
});

describe("ContextMenuProvider", () => {
  function Opener({ items }: { items: MenuItem[] }) {
    const { openMenu } = useContextMenu();
    return <button onClick={() => openMenu(10, 10, items, { fixed: true })}>open</button>;
  }

  it("runs actions, keeps the menu for closeOnClick false, and swaps submenus on pointing", async () => {
    const picked: string[] = [];
    const items: MenuItem[] = [
      { label: "Copy", action: () => picked.push("copy") },
      { content: <hr />, closeOnClick: false },
      { label: "Add to playlist", submenu: [{ label: "Road trip", action: () => picked.push("road") }] },
    ];
    render(
      <ContextMenuProvider>
        <Opener items={items} />
        <p>outside</p>
      </ContextMenuProvider>,
    );
    await userEvent.click(screen.getByText("open"));
    await userEvent.click(screen.getAllByRole("menuitem")[1]);
    expect(screen.getByRole("menu")).toBeInTheDocument();

    await userEvent.hover(screen.getByText("Add to playlist"));
    expect(screen.getByTestId("context-submenu")).toBeInTheDocument();
    await userEvent.hover(screen.getAllByRole("menuitem")[1]);
    expect(screen.queryByTestId("context-submenu")).not.toBeInTheDocument();

    await userEvent.hover(screen.getByText("Add to playlist"));
    await userEvent.click(screen.getByText("Road trip"));
    expect(picked).toEqual(["road"]);
    expect(screen.queryByRole("menu")).not.toBeInTheDocument();

    await userEvent.click(screen.getByText("open"));
    await userEvent.click(screen.getByText("Copy"));
    expect(picked).toEqual(["road", "copy"]);
    expect(screen.queryByRole("menu")).not.toBeInTheDocument();
  });

  it("closes on a button pressed outside", async () => {
    render(
      <ContextMenuProvider>
        <Opener items={[{ label: "One" }]} />
        <p>outside</p>
      </ContextMenuProvider>,
    );
    await userEvent.click(screen.getByText("open"));
    fireEvent.mouseDown(screen.getByText("outside"));
    expect(screen.queryByRole("menu")).not.toBeInTheDocument();
  });
});
