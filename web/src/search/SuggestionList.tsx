import { forwardRef, useImperativeHandle, useRef, type KeyboardEvent } from "react";
import { SearchIcon } from "@/ui/browseIcons";
import type { Suggestion } from "./suggestionList";

export interface SuggestionListHandle {
  focusFirstItem: () => void;
}

export const SuggestionList = forwardRef<
  SuggestionListHandle,
  { optionsList: Suggestion[]; onSelect: (text: string) => void }
>(function SuggestionList({ optionsList, onSelect }, ref) {
  const rows = useRef<Array<HTMLButtonElement | null>>([]);
  useImperativeHandle(ref, () => ({ focusFirstItem: () => rows.current[0]?.focus() }), []);
  if (optionsList.length === 0) return null;

  const onKeyDown = (event: KeyboardEvent, index: number) => {
    const count = optionsList.length;
    if (event.key === "ArrowDown") {
      event.preventDefault();
      rows.current[(index + 1) % count]?.focus();
    } else if (event.key === "ArrowUp") {
      event.preventDefault();
      rows.current[(index - 1 + count) % count]?.focus();
    }
  };

  return (
    <ul role="listbox" aria-label="Suggestions" className="flex flex-col py-1">
      {optionsList.map((option, index) => (
        <li key={option.text}>
          <button
            ref={(element) => {
              rows.current[index] = element;
            }}
            type="button"
            role="option"
            aria-selected={false}
            className="flex w-full items-center gap-2 px-3 py-2 text-left text-label-md text-gray-100 hover:bg-gray-800 focus:bg-gray-800 focus:outline-none"
            onKeyDown={(event) => onKeyDown(event, index)}
            onClick={() => onSelect(option.text)}
          >
            <SearchIcon className="text-gray-500" />
            {option.text}
          </button>
        </li>
      ))}
    </ul>
  );
});
