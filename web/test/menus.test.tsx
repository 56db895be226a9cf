import { act, fireEvent, render, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { useRef } from "react";
import { fakeBridge } from "@/platform";
import { ConfirmDialog } from "@/ui/dialogs/ConfirmDialog";
import { Dialog } from "@/ui/dialogs/Dialog";
import { Modal } from "@/ui/dialogs/Modal";
import { ContextMenuProvider, useContextMenu } from "@/ui/menu/ContextMenuProvider";
import { placeMenu, placeSubmenu } from "@/ui/menu/placement";
import type { MenuItem } from "@/ui/menu/types";
import { Tooltip } from "@/ui/Tooltip";
import { useClipboard } from "@/ui/useClipboard";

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

describe("dialogs", () => {
  it("ConfirmDialog with confirmOnly shows one button; Escape calls onClose, else onCancel", async () => {
    const onClose = vi.fn();
    const onCancel = vi.fn();
    const { rerender } = render(
      <ConfirmDialog isOpen confirmOnly title="Heads up" onClose={onClose} onCancel={onCancel} />,
    );
    expect(screen.getAllByRole("button")).toHaveLength(1);
    expect(screen.getByRole("button")).toHaveTextContent("Confirm");
    await userEvent.keyboard("{Escape}");
    expect(onClose).toHaveBeenCalledTimes(1);
    rerender(<ConfirmDialog isOpen confirmOnly title="Heads up" onCancel={onCancel} />);
    await userEvent.keyboard("{Escape}");
    expect(onCancel).toHaveBeenCalledTimes(1);
  });

  it("ConfirmDialog hands its own checkbox copy to onConfirm", async () => {
    const boxes = [{ name: "Delete files", checked: false }];
    const onConfirm = vi.fn();
    render(<ConfirmDialog isOpen checkboxes={boxes} onConfirm={onConfirm} />);
    expect(screen.getByText("Modal Title")).toBeInTheDocument();
    await userEvent.click(screen.getByLabelText("Delete files"));
    await userEvent.click(screen.getByRole("button", { name: "Confirm" }));
    expect(onConfirm).toHaveBeenCalledWith([{ name: "Delete files", checked: true }]);
    expect(boxes[0].checked).toBe(false);
  });

  it("Modal focuses Cancel first, keeps Tab inside and closes on an outside click", async () => {
    const onClose = vi.fn();
    const onConfirm = vi.fn();
    render(
      <>
        <button>behind</button>
        <Modal open version="1.5.1" onClose={onClose} onConfirm={onConfirm}>
          <input aria-label="Folder" />
        </Modal>
      </>,
    );
    expect(screen.getByRole("button", { name: "Cancel" })).toHaveFocus();
    expect(screen.getByText("1.5.1")).toBeInTheDocument();
    await userEvent.tab();
    expect(screen.getByRole("button", { name: "Save" })).toHaveFocus();
    await userEvent.tab();
    expect(screen.getByRole("button", { name: "Close" })).toHaveFocus();
    fireEvent.mouseDown(screen.getByRole("dialog").parentElement!);
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  it("a dialog whose close handler does nothing stays open on Escape", async () => {
    function Stubborn() {
      const ref = useRef<HTMLButtonElement>(null);
      return (
        <Dialog open onClose={() => undefined} initialFocus={ref} animate={false}>
          <button ref={ref}>stay</button>
        </Dialog>
      );
    }
    render(<Stubborn />);
    expect(screen.getByText("stay")).toHaveFocus();
    await userEvent.keyboard("{Escape}");
    expect(screen.getByRole("dialog")).toBeInTheDocument();
  });
});

describe("Tooltip", () => {
  it("opens only after the pointer rests 500 ms", () => {
    vi.useFakeTimers();
    try {
      render(
        <Tooltip content="Full name">
          <span>anchor</span>
        </Tooltip>,
      );
      fireEvent.mouseEnter(screen.getByText("anchor").parentElement!);
      act(() => vi.advanceTimersByTime(499));
      expect(screen.queryByRole("tooltip")).not.toBeInTheDocument();
      act(() => vi.advanceTimersByTime(1));
      expect(screen.getByRole("tooltip")).toHaveTextContent("Full name");
      fireEvent.mouseLeave(screen.getByText("anchor").parentElement!);
      act(() => vi.advanceTimersByTime(100));
      expect(screen.queryByRole("tooltip")).not.toBeInTheDocument();
    } finally {
      vi.useRealTimers();
    }
  });
});

describe("useClipboard", () => {
  function Clip() {
    const { text, copyText, pasteText } = useClipboard();
    return (
      <>
        <button onClick={() => copyText("copied")}>copy</button>
        <button onClick={() => void pasteText()}>paste</button>
        <output>{text}</output>
      </>
    );
  }

  it("keeps what it copied or pasted and swallows failures", async () => {
    const log = vi.spyOn(console, "log").mockImplementation(() => undefined);
    const warn = vi.spyOn(console, "warn").mockImplementation(() => undefined);
    const error = vi.spyOn(console, "error").mockImplementation(() => undefined);
    render(<Clip />);
    fakeBridge().answer("plugin:clipboard-manager|write_text", null);
    await userEvent.click(screen.getByText("copy"));
    expect(screen.getByRole("status")).toHaveTextContent("copied");
    expect(log).toHaveBeenCalledWith("Text copied to clipboard");

    fakeBridge().answer("plugin:clipboard-manager|read_text", "");
    await userEvent.click(screen.getByText("paste"));
    expect(warn).toHaveBeenCalledWith("No text found in clipboard");

    fakeBridge().fail("plugin:clipboard-manager|read_text", "denied");
    await userEvent.click(screen.getByText("paste"));
    expect(error).toHaveBeenCalledWith("Could not paste text: ", "denied");
    expect(screen.getByRole("status")).toHaveTextContent("copied");
  });
});

describe("Modal footer", () => {
  it("Save calls onConfirm and hides the dialog; without onConfirm there is no footer", async () => {
    const onConfirm = vi.fn();
    const { rerender } = render(
      <Modal open onClose={() => undefined} onConfirm={onConfirm}>
        body
      </Modal>,
    );
    await userEvent.click(screen.getByRole("button", { name: "Save" }));
    expect(onConfirm).toHaveBeenCalledTimes(1);
    await waitFor(() => expect(screen.queryByRole("dialog")).not.toBeInTheDocument());
    rerender(
      <Modal open onClose={() => undefined}>
        body
      </Modal>,
    );
    expect(await screen.findByRole("dialog")).toBeInTheDocument();
    expect(screen.queryByRole("button", { name: "Save" })).not.toBeInTheDocument();
  });
});
