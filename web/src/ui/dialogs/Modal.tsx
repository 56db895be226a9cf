import { useEffect, useRef, useState, type ReactNode } from "react";
import { PrimaryButton, SecondaryButton, IconButton } from "../Buttons";
import { CloseIcon } from "../icons";
import { Dialog } from "./Dialog";

export interface ModalProps {
  open: boolean;
  version?: string;
  className?: string;
  onClose: () => void;
  onConfirm?: () => void;
  children?: ReactNode;
}

/** The frame of the settings dialog. */
export function Modal({ open, version, className = "", onClose, onConfirm, children }: ModalProps) {
  const [shown, setShown] = useState(open);
  const cancelRef = useRef<HTMLButtonElement>(null);
  useEffect(() => setShown(open), [open, version, className, onClose, onConfirm, children]);

  const close = () => {
    onClose();
    setShown(false);
  };

  return (
    <Dialog
      open={shown}
      onClose={close}
      initialFocus={onConfirm ? cancelRef : undefined}
      label="Settings"
      panelClassName={`w-[650px] max-w-full ${className}`}
    >
      <div className="flex max-h-screen flex-col overflow-hidden rounded-lg border border-gray-800 bg-gray-900">
        <div className="flex items-center gap-2 border-b border-gray-800 px-5 py-4">
          <h2 className="text-display-sm font-semibold text-gray-0">Settings</h2>
          {version && <span className="text-body-xs text-gray-500">{version}</span>}
          <IconButton aria-label="Close" className="ml-auto" onClick={close}>
            <CloseIcon />
          </IconButton>
        </div>
        <div className="flex-1 overflow-y-auto px-5 py-4">{children}</div>
        {onConfirm && (
          <div className="flex justify-end gap-3 border-t border-gray-800 px-5 py-4">
            <SecondaryButton ref={cancelRef} onClick={close}>
              Cancel
            </SecondaryButton>
            <PrimaryButton
              onClick={() => {
                onConfirm();
                setShown(false);
              }}
            >
              Save
            </PrimaryButton>
          </div>
        )}
      </div>
    </Dialog>
  );
}
