import { useRef, useState, type CSSProperties } from "react";
import { useCloseOnOutsidePress } from "@/ui/useCloseOnOutsidePress";
import { useFilterSort, type FilterGroup, type FilterOption } from "@/state/filterSort";
import { SecondaryButton } from "@/ui/Buttons";
import { CheckIcon, ChevronDownIcon } from "@/ui/icons";

function GroupDropdown({
  group,
  disabled,
  onChoose,
}: {
  group: FilterGroup;
  disabled: boolean;
  onChoose: (group: FilterGroup, option: FilterOption) => void;
}) {
  const [open, setOpen] = useState(false);
  const ref = useRef<HTMLDivElement>(null);
  const current = group.options.find((option) => option.value === group.value) ?? group.options[0];

  useCloseOnOutsidePress(open, ref, () => setOpen(false));

  return (
    <div ref={ref} className="relative">
      <button
        type="button"
        disabled={disabled}
        aria-haspopup="listbox"
        aria-expanded={open}
        aria-label={group.name}
        onClick={() => setOpen((value) => !value)}
        className={`flex h-8 w-[240px] items-center justify-between rounded-md border px-3 text-label-md disabled:cursor-not-allowed disabled:opacity-40 ${
          group.value ? "border-blue-600 bg-gray-850 text-gray-0" : "border-gray-750 text-gray-200"
        }`}
      >
        {current.name}
        <ChevronDownIcon />
      </button>
      {open && (
        <ul
          role="listbox"
          className="absolute top-9 left-0 z-30 w-[240px] rounded-md border border-gray-800 bg-gray-900 py-1 shadow-lg"
        >
          {group.options.map((option) => (
            <li
              key={option.name}
              role="option"
              aria-selected={option.value === group.value}
              className="flex cursor-pointer items-center justify-between px-3 py-1.5 text-label-md text-gray-100 hover:bg-gray-800"
              onClick={() => {
                setOpen(false);
                onChoose(group, option);
              }}
            >
              {option.name}
              {option.value === group.value && <CheckIcon />}
            </li>
          ))}
        </ul>
      )}
    </div>
  );
}

export function FilterBar({ className = "", style }: { className?: string; style?: CSSProperties }) {
  const { filters, sorting, disabled, onFilter, onSorting, onClear } = useFilterSort();
  return (
    <div
      className={`flex items-center gap-3 bg-gray-950 px-4 py-2 ${className}`}
      style={style}
      data-testid="filter-bar"
    >
      <GroupDropdown group={filters} disabled={disabled} onChoose={onFilter} />
      <GroupDropdown group={sorting} disabled={disabled} onChoose={onSorting} />
      {(filters.value || sorting.value) && (
        <SecondaryButton size="sm" onClick={onClear}>
          Clear
        </SecondaryButton>
      )}
    </div>
  );
}
