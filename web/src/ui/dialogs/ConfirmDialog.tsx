import { useState, type ReactNode } from "react";
import { PrimaryButton, SecondaryButton } from "../Buttons";
import { Dialog } from "./Dialog";

export interface ConfirmCheckbox {
  name: string;
  checked: boolean;
}

export interface ConfirmDialogProps {
  isOpen: boolean;
  title?: string;
  body?: ReactNode;
  checkboxes?: ConfirmCheckbox[];
  confirmText?: string;
  cancelText?: string;
  confirmOnly?: boolean;
  confirmIcon?: ReactNode;
  onConfirm?: (checkboxes: ConfirmCheckbox[]) => void;
  onCancel?: () => void;
  onClose?: () => void;
}

export function ConfirmDialog({
  isOpen,
  title = "Modal Title",
  body,
  checkboxes = [],
  confirmText = "Confirm",
  cancelText = "Cancel",
  confirmOnly = false,
  confirmIcon,
  onConfirm,
  onCancel,
  onClose,
}: ConfirmDialogProps) {
  // The dialog keeps its own copy of the checkboxes, taken when it mounts.
  const [boxes, setBoxes] = useState<ConfirmCheckbox[]>(() => checkboxes.map((box) => ({ ...box })));
  const dismiss = () => (onClose ?? onCancel)?.();

  return (
    <Dialog open={isOpen} onClose={dismiss} animate={false} label={title} panelClassName="w-[288px]">
      <div className="overflow-hidden rounded-lg border border-gray-800 bg-gray-900">
        <div className="relative flex min-h-[161px] items-end bg-gray-850 p-4">
          <div className="absolute inset-0 bg-black/60" />
          <h2 className="relative text-label-lg font-semibold text-gray-0">{title}</h2>
        </div>
        <div className="flex flex-col gap-3 p-4">
          {body && <div className="text-body-sm text-gray-400">{body}</div>}
          {boxes.map((box, index) => (
            <label key={box.name} className="flex items-center gap-2 text-label-md text-gray-100">
              <input
                type="checkbox"
                checked={box.checked}
                onChange={() =>
                  setBoxes((current) =>
                    current.map((entry, i) => (i === index ? { ...entry, checked: !entry.checked } : entry)),
                  )
                }
              />
              {box.name}
            </label>
          ))}
          <div className="flex gap-2">
            {!confirmOnly && (
              <SecondaryButton className="flex-1" onClick={() => onCancel?.()}>
                {cancelText}
              </SecondaryButton>
            )}
            <PrimaryButton className="flex-1" onClick={() => onConfirm?.(boxes)}>
              {confirmIcon}
              {confirmText}
            </PrimaryButton>
          </div>
        </div>
      </div>
    </Dialog>
  );
}
