import { useFilterSort } from "@/state/filterSort";
import { OutlinedIconButton } from "@/ui/Buttons";
import { CloseIcon, FilterIcon } from "@/ui/icons";

/** Closing the bar also clears the type filter and sort order from the query. */
export function FilterToggle({ isOpen, onToggle }: { isOpen: boolean; onToggle: () => void }) {
  const { onClear } = useFilterSort();
  return (
    <OutlinedIconButton
      aria-label={isOpen ? "Close filters" : "Open filters"}
      aria-pressed={isOpen}
      onClick={() => {
        if (isOpen) onClear();
        onToggle();
      }}
    >
      {isOpen ? <CloseIcon /> : <FilterIcon />}
    </OutlinedIconButton>
  );
}
