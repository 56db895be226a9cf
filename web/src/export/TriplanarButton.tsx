// The sliders button beside a material's Send button, with its one-entry popover.
import { useRef, useState } from "react";
import { stopHere } from "@/ui/controlFaces";
import { useCloseOnOutsidePress } from "@/ui/useCloseOnOutsidePress";
import { SlidersIcon } from "@/ui/transferIcons";

export function TriplanarButton({ onSendWithTriplanar }: { onSendWithTriplanar: () => void }) {
  const [open, setOpen] = useState(false);
  const ref = useRef<HTMLDivElement>(null);
  useCloseOnOutsidePress(open, ref, () => setOpen(false));
  return (
    <div ref={ref} className="relative" onClick={stopHere} onDoubleClick={stopHere}>
      <button
        type="button"
        aria-label="Triplanar options"
        aria-expanded={open}
        onClick={() => setOpen(!open)}
        className="inline-flex h-9 w-9 items-center justify-center rounded-md bg-green-700 text-white hover:bg-green-600"
      >
        <SlidersIcon />
      </button>
      {open && (
        <div
          role="menu"
          className="absolute z-30 w-[154px] rounded-md border border-gray-750 bg-gray-900 p-1 shadow-lg"
          style={{ bottom: 37, left: -38 }}
        >
          <button
            type="button"
            role="menuitem"
            className="w-full rounded px-2 py-1.5 text-left text-label-sm text-gray-100 hover:bg-gray-800"
            onClick={() => {
              setOpen(false);
              onSendWithTriplanar();
            }}
          >
            Send with Triplanar
          </button>
        </div>
      )}
    </div>
  );
}
