import { useEffect, useLayoutEffect, useRef, useState, type ReactNode } from "react";

export const TOOLTIP_OPEN_DELAY_MS = 500;
export const TOOLTIP_CLOSE_DELAY_MS = 100;
const GAP = 10;

export function placeTooltip(
  anchor: { left: number; top: number; width: number; height: number },
  tip: { width: number; height: number },
  window: { innerWidth: number; innerHeight: number },
): { left: number; top: number; side: "top" | "bottom" } {
  let side: "top" | "bottom" = "top";
  let top = anchor.top - tip.height - GAP;
  if (top < 0) {
    side = "bottom";
    top = anchor.top + anchor.height + GAP;
  }
  const centred = anchor.left + anchor.width / 2 - tip.width / 2;
  const left = Math.max(4, Math.min(centred, window.innerWidth - tip.width - 4));
  return { left, top, side };
}

/** Floating label above its anchor; opens after the pointer rests 500 ms, closes 100 ms after it leaves. */
export function Tooltip({
  content,
  children,
  disabled = false,
}: {
  content: ReactNode;
  children: ReactNode;
  disabled?: boolean;
}) {
  const [open, setOpen] = useState(false);
  const [place, setPlace] = useState<{ left: number; top: number; side: "top" | "bottom" } | null>(null);
  const anchorRef = useRef<HTMLSpanElement>(null);
  const tipRef = useRef<HTMLDivElement>(null);
  const timer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);

  useEffect(() => () => clearTimeout(timer.current), []);

  useLayoutEffect(() => {
    if (!open || !anchorRef.current || !tipRef.current) return;
    const a = anchorRef.current.getBoundingClientRect();
    const t = tipRef.current.getBoundingClientRect();
    setPlace(placeTooltip(a, t, window));
  }, [open]);

  const schedule = (next: boolean, delay: number) => {
    clearTimeout(timer.current);
    timer.current = setTimeout(() => setOpen(next), delay);
  };

  return (
    <span
      ref={anchorRef}
      className="inline-flex max-w-full"
      onMouseEnter={() => !disabled && schedule(true, TOOLTIP_OPEN_DELAY_MS)}
      onMouseLeave={() => schedule(false, TOOLTIP_CLOSE_DELAY_MS)}
    >
      {children}
      {open && !disabled && (
        <div
          ref={tipRef}
          role="tooltip"
          className="pointer-events-none fixed z-[70] rounded bg-gray-800 px-2 py-1 text-label-sm text-gray-0 shadow transition-opacity duration-[250ms]"
          style={{ left: place?.left ?? 0, top: place?.top ?? 0, opacity: place ? 1 : 0 }}
        >
          {content}
          <span
            className={`absolute left-1/2 h-2 w-2 -translate-x-1/2 rotate-45 bg-gray-800 ${place?.side === "bottom" ? "-top-1" : "-bottom-1"}`}
          />
        </div>
      )}
    </span>
  );
}
