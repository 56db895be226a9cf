// The behaviour every dialog shares: modal focus, Escape and outside click call onClose, a
// blurred near-black backdrop, and the fade-and-grow transition.
import { useEffect, useRef, type ReactNode, type RefObject } from "react";
import { useTransitionStage } from "./useTransitionStage";

const FOCUSABLE =
  'a[href], button:not([disabled]), input:not([disabled]), select:not([disabled]), textarea:not([disabled]), [tabindex]:not([tabindex="-1"])';

export interface DialogProps {
  open: boolean;
  onClose: () => void;
  initialFocus?: RefObject<HTMLElement | null>;
  panelClassName?: string;
  /** Backdrop opacity: 0.5 for most dialogs, 0.8 for the update dialog. */
  backdropOpacity?: number;
  /** Backdrop colour as "r g b". */
  backdropRgb?: string;
  /** False shows and hides at once. */
  animate?: boolean;
  label?: string;
  children?: ReactNode;
}

export function Dialog({
  open,
  onClose,
  initialFocus,
  panelClassName = "",
  backdropOpacity = 0.5,
  backdropRgb = "10 10 10",
  animate = true,
  label,
  children,
}: DialogProps) {
  const stage = useTransitionStage(open, 200, animate);
  const panelRef = useRef<HTMLDivElement>(null);
  const latestClose = useRef(onClose);
  latestClose.current = onClose;
  const visible = stage !== "hidden";

  // A dialog opened after it was mounted renders its panel one step later: focus once it is there.
  useEffect(() => {
    if (!open || !visible) return;
    const target = initialFocus?.current ?? panelRef.current?.querySelector<HTMLElement>(FOCUSABLE) ?? panelRef.current;
    target?.focus();
  }, [open, visible, initialFocus]);

  useEffect(() => {
    if (!open) return;
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.key === "Escape") {
        event.preventDefault();
        latestClose.current();
        return;
      }
      if (event.key !== "Tab" || !panelRef.current) return;
      // Keep keyboard focus inside the panel.
      const focusable = Array.from(panelRef.current.querySelectorAll<HTMLElement>(FOCUSABLE));
      if (focusable.length === 0) {
        event.preventDefault();
        panelRef.current.focus();
        return;
      }
      const first = focusable[0];
      const last = focusable[focusable.length - 1];
      const active = document.activeElement;
      if (event.shiftKey && (active === first || !panelRef.current.contains(active))) {
        event.preventDefault();
        last.focus();
      } else if (!event.shiftKey && (active === last || !panelRef.current.contains(active))) {
        event.preventDefault();
        first.focus();
      }
    };
    document.addEventListener("keydown", onKeyDown);
    return () => document.removeEventListener("keydown", onKeyDown);
  }, [open]);

  if (!visible) return null;
  const shown = stage === "shown";
  return (
    <div className="fixed inset-0 z-50" role="presentation">
      <div
        data-testid="dialog-backdrop"
        className={`fixed inset-0 backdrop-blur-[10px] transition-opacity ${shown ? "duration-300 opacity-100" : "duration-200 opacity-0"}`}
        style={{ backgroundColor: `rgb(${backdropRgb} / ${backdropOpacity})` }}
      />
      <div
        className="fixed inset-0 flex items-center justify-center p-4"
        onMouseDown={(event) => {
          if (panelRef.current && !panelRef.current.contains(event.target as Node)) latestClose.current();
        }}
      >
        <div
          ref={panelRef}
          role="dialog"
          aria-modal="true"
          aria-label={label}
          tabIndex={-1}
          className={`relative max-h-screen outline-none transition-all ${
            shown
              ? "duration-300 translate-y-0 opacity-100 xs:scale-100"
              : "duration-200 translate-y-4 opacity-0 xs:translate-y-0 xs:scale-95"
          } ${panelClassName}`}
        >
          {children}
        </div>
      </div>
    </div>
  );
}
