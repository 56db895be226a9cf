import { useState } from "react";
import { CardSizeIcon, CircleCheckIcon, CircleIcon } from "@/ui/browseIcons";
import { OutlinedIconButton } from "@/ui/Buttons";
import { CARD_SIZES } from "./columns";

export function CardSizeMenu({ option, onChange }: { option: number; onChange: (value: number) => void }) {
  const [open, setOpen] = useState(false);
  const chosen = CARD_SIZES.some((size) => size.value === option) ? option : 2;
  return (
    <div className="relative" onClick={(event) => event.stopPropagation()}>
      <OutlinedIconButton aria-label="Card Size" aria-expanded={open} onClick={() => setOpen(!open)}>
        <CardSizeIcon />
      </OutlinedIconButton>
      {open && (
        <>
          <div className="fixed inset-0 z-30" data-testid="card-size-layer" onClick={() => setOpen(false)} />
          <div
            role="radiogroup"
            aria-label="Card Size"
            className="absolute top-full right-0 z-40 mt-1 w-[220px] rounded-md border border-gray-800 bg-gray-900 shadow-lg"
          >
            <button
              type="button"
              className="flex h-[39px] w-full items-center justify-between border-b border-gray-800 px-3 text-label-md text-gray-100"
              onClick={() => setOpen(false)}
            >
              Card Size
              <CardSizeIcon />
            </button>
            {CARD_SIZES.map((size) => (
              <button
                key={size.id}
                id={size.id}
                type="button"
                role="radio"
                aria-checked={size.value === chosen}
                className="flex h-9 w-full items-center gap-2 px-3 text-label-md text-gray-100 hover:bg-gray-850"
                onClick={() => onChange(size.value)}
              >
                {size.value === chosen ? <CircleCheckIcon className="text-blue-500" /> : <CircleIcon />}
                {size.label}
              </button>
            ))}
          </div>
        </>
      )}
    </div>
  );
}
