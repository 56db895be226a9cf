// The search row of the header: search field, randomize button, filter toggle and card size.
import { useCallback, useRef, useState } from "react";
import { CardSizeMenu } from "@/grids/CardSizeMenu";
import { SearchBar } from "@/search/SearchBar";
import { useSearchClipboardKeys } from "@/search/useSearchClipboardKeys";
import { useCardSize, useSetCardSize } from "@/state/viewState";

export interface SearchHeaderProps {
  wide: boolean;
  isFilterBarOpen: boolean;
  onToggleFilterBar: () => void;
  canRandomize: boolean;
  onRandomize: () => void;
}

export function SearchHeader({ isFilterBarOpen, onToggleFilterBar, canRandomize, onRandomize }: SearchHeaderProps) {
  const input = useRef<HTMLInputElement>(null);
  // A new record per push, so pushing the same text again still resets the field.
  const [pushed, setPushed] = useState({ text: "" });
  const cardSize = useCardSize();
  const setCardSize = useSetCardSize();
  const push = useCallback((text: string) => setPushed({ text }), []);
  useSearchClipboardKeys(input, push);
  return (
    <div className="flex h-14 flex-1 items-center gap-2 px-3" data-testid="search-field">
      <SearchBar
        inputRef={input}
        initialValue={pushed}
        isFilterBarOpen={isFilterBarOpen}
        onFilterToggle={onToggleFilterBar}
        randomize={canRandomize}
        onRandomize={onRandomize}
      >
        <CardSizeMenu option={cardSize} onChange={setCardSize} />
      </SearchBar>
    </div>
  );
}
