// The dialogs: confirmation, the modal's focus and footer, and closing.
import { fireEvent, render, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { useRef } from "react";
import { ConfirmDialog } from "@/ui/dialogs/ConfirmDialog";
import { Dialog } from "@/ui/dialogs/Dialog";
import { Modal } from "@/ui/dialogs/Modal";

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
