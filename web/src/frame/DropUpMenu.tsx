import { useRef, useState, type ReactNode } from "react";
import { useCloseOnOutsidePress } from "@/ui/useCloseOnOutsidePress";

export interface DropUpEntry {
  label: string;
  onSelect: () => void;
  separatorAfter?: boolean;
}

/** A 224 px menu opening upward from its button. */
export function DropUpMenu({ button, label, entries }: { button: ReactNode; label: string; entries: DropUpEntry[] }) {
  const [open, setOpen] = useState(false);
  const ref = useRef<HTMLDivElement>(null);
  useCloseOnOutsidePress(open, ref, () => setOpen(false));
  return (
    <div ref={ref} className="relative">
      <button
        type="button"
        aria-label={label}
        aria-haspopup="menu"
        aria-expanded={open}
        onClick={() => setOpen((value) => !value)}
        className="flex h-8 items-center gap-2 rounded-md px-2 text-label-md text-gray-300 hover:bg-gray-850 hover:text-gray-0"
      >
        {button}
      </button>
      {open && (
        <ul
          role="menu"
          className="absolute bottom-10 left-0 z-40 w-[224px] rounded-md border border-gray-800 bg-gray-900 py-1 shadow-lg"
        >
          {entries.map((entry) => (
            <li key={entry.label} className={entry.separatorAfter ? "border-b border-gray-800 pb-1 mb-1" : ""}>
              <button
                type="button"
                role="menuitem"
                className="w-full px-3 py-1.5 text-left text-label-md text-gray-100 hover:bg-gray-800"
                onClick={() => {
                  setOpen(false);
                  entry.onSelect();
                }}
              >
                {entry.label}
              </button>
            </li>
          ))}
        </ul>
      )}
    </div>
  );
}
