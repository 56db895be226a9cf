import { forwardRef, useEffect, useRef, useState, type ReactNode } from "react";
import { FilterToggle } from "@/filters/FilterToggle";
import { useIsWide } from "@/ui/useWindowWidth";
import { SearchIcon } from "@/ui/browseIcons";
import { RandomizeButton } from "@/ui/Buttons";
import { CloseIcon } from "@/ui/icons";
import { Spinner } from "@/ui/Spinner";
import { POPULAR_SEARCHES } from "./searchRoute";
import type { Suggestion } from "./suggestionList";
import { SuggestionList, type SuggestionListHandle } from "./SuggestionList";

export const SEARCH_PLACEHOLDER = "Search Materials, Models, HDRIs, and Textures";

export interface SearchInputProps {
  value: string;
  autoCompleteList: Suggestion[];
  onChange: (text: string) => void;
  onSearch: (text: string) => void;
  onClear: () => void;
  onFilterToggle: () => void;
  isFilterBarOpen: boolean;
  isDataLoading: boolean;
  randomize: boolean;
  onRandomize: () => void;
  children?: ReactNode;
}

export const SearchInput = forwardRef<HTMLInputElement, SearchInputProps>(function SearchInput(
  {
    value,
    autoCompleteList,
    onChange,
    onSearch,
    onClear,
    onFilterToggle,
    isFilterBarOpen,
    isDataLoading,
    randomize,
    onRandomize,
    children,
  },
  inputRef,
) {
  const [open, setOpen] = useState(false);
  const box = useRef<HTMLDivElement>(null);
  const input = useRef<HTMLInputElement | null>(null);
  const list = useRef<SuggestionListHandle>(null);
  const wide = useIsWide();

  useEffect(() => {
    const onMouseUp = (event: MouseEvent) => {
      if (box.current?.contains(event.target as Node)) setOpen(true);
      else {
        input.current?.blur();
        setOpen(false);
      }
    };
    document.addEventListener("mouseup", onMouseUp);
    return () => document.removeEventListener("mouseup", onMouseUp);
  }, []);

  const close = () => {
    input.current?.blur();
    setOpen(false);
  };
  const select = (text: string) => {
    onChange(text);
    input.current?.blur();
    onSearch(text);
    setOpen(false);
  };

  return (
    <div className="flex flex-1 items-center gap-2">
      <div className="relative h-10 flex-1">
        <div
          ref={box}
          data-testid="search-box"
          className={`absolute inset-x-0 top-0 z-30 flex flex-col rounded-md border border-gray-800 ${open ? "bg-gray-900 shadow-lg" : "bg-gray-950"}`}
          onClick={() => input.current?.focus()}
        >
          <div className={`flex items-center gap-2 px-3 ${open ? "h-14" : "h-[38px]"}`}>
            <SearchIcon className="shrink-0 text-gray-500" />
            <input
              ref={(element) => {
                input.current = element;
                if (typeof inputRef === "function") inputRef(element);
                else if (inputRef) inputRef.current = element;
              }}
              name="search"
              type="text"
              value={value}
              placeholder={SEARCH_PLACEHOLDER}
              autoComplete="off"
              autoCorrect="off"
              autoCapitalize="off"
              spellCheck={false}
              className="min-w-0 flex-1 bg-transparent text-label-md text-gray-0 placeholder:text-gray-500 focus:outline-none"
              onChange={(event) => onChange(event.target.value)}
              onKeyDown={(event) => {
                if (event.key === "Enter") {
                  onSearch(event.currentTarget.value);
                  close();
                } else if (event.key === "Escape") {
                  onChange("");
                  close();
                } else if ((event.key === "Tab" || event.key === "ArrowDown") && open && autoCompleteList.length > 0) {
                  event.preventDefault();
                  list.current?.focusFirstItem();
                }
              }}
            />
            {open && isDataLoading && <Spinner color="#8F8F8F" />}
            {value && (
              <button
                type="button"
                aria-label="Clear search"
                className="text-gray-300 hover:text-white"
                onClick={(event) => {
                  event.stopPropagation();
                  onClear();
                  setOpen(false);
                }}
                onMouseUp={(event) => event.stopPropagation()}
              >
                <CloseIcon />
              </button>
            )}
          </div>
          {open && (
            <div className="border-t border-gray-800 pb-3" onClick={(event) => event.stopPropagation()}>
              <SuggestionList ref={list} optionsList={autoCompleteList} onSelect={select} />
              <p className="px-3 pt-3 pb-2 text-label-sm text-gray-500 uppercase">Popular searches</p>
              <div className="flex flex-wrap gap-2 px-3">
                {POPULAR_SEARCHES.map((text) => (
                  <button
                    key={text}
                    type="button"
                    className="rounded-full border border-gray-750 px-3 py-1 text-label-sm text-gray-100 hover:bg-gray-800"
                    onClick={() => select(text)}
                  >
                    {text}
                  </button>
                ))}
              </div>
            </div>
          )}
        </div>
      </div>
      {randomize && wide && <RandomizeButton onClick={onRandomize} />}
      {wide && <FilterToggle isOpen={isFilterBarOpen} onToggle={onFilterToggle} />}
      {children}
    </div>
  );
});
