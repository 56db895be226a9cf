// The search row of the header. This first form holds the randomize button and the filter toggle;
// the search field and its suggestions come with the search issue.
import { FilterToggle } from "@/filters/FilterToggle";
import { RandomizeButton } from "@/ui/Buttons";

export interface SearchHeaderProps {
  wide: boolean;
  isFilterBarOpen: boolean;
  onToggleFilterBar: () => void;
  canRandomize: boolean;
  onRandomize: () => void;
}

export function SearchHeader({
  wide,
  isFilterBarOpen,
  onToggleFilterBar,
  canRandomize,
  onRandomize,
}: SearchHeaderProps) {
  return (
    <div className="flex h-14 flex-1 items-center gap-2 px-3">
      <div className="h-10 flex-1 rounded-md border border-gray-800 bg-gray-900" data-testid="search-field" />
      {wide && (
        <>
          {canRandomize && <RandomizeButton onClick={onRandomize} />}
          <FilterToggle isOpen={isFilterBarOpen} onToggle={onToggleFilterBar} />
        </>
      )}
    </div>
  );
}
