// The search field's text, its suggestions and where a search goes.
import { useEffect, useState, type ReactNode, type Ref } from "react";
import { useLocation, useNavigate } from "react-router";
import { trackSearch } from "@/analytics/events";
import { useSearchIndexLoading, useSetSearchText, useSuggestions } from "./AssetSearchProvider";
import { clearTarget, searchTarget, textFromTerm } from "./searchRoute";
import { SearchInput } from "./SearchInput";
import { MAX_SUGGESTIONS } from "./suggestionList";

export interface SearchBarProps {
  inputRef?: Ref<HTMLInputElement>;
  initialValue: { text: string };
  isFilterBarOpen: boolean;
  onFilterToggle: () => void;
  randomize: boolean;
  onRandomize: () => void;
  showDataLoading?: boolean;
  children?: ReactNode;
}

export function SearchBar({
  inputRef,
  initialValue,
  isFilterBarOpen,
  onFilterToggle,
  randomize,
  onRandomize,
  showDataLoading = true,
  children,
}: SearchBarProps) {
  const location = useLocation();
  const navigate = useNavigate();
  const setSearchText = useSetSearchText();
  const suggestions = useSuggestions();
  const indexLoading = useSearchIndexLoading();
  const [text, setText] = useState("");

  useEffect(() => {
    setText(textFromTerm(new URLSearchParams(location.search).get("searchTerm")));
  }, [location.search]);
  useEffect(() => {
    setText(initialValue.text);
  }, [initialValue]);
  useEffect(() => {
    setSearchText(text);
  }, [text, setSearchText]);

  const onSearch = (value: string) => {
    if (value.trim()) trackSearch(value);
    navigate(searchTarget(location.search, value));
  };
  const onClear = () => {
    setText("");
    navigate(clearTarget(location.search));
  };

  return (
    <SearchInput
      ref={inputRef}
      value={text}
      autoCompleteList={suggestions.slice(0, MAX_SUGGESTIONS)}
      onChange={setText}
      onSearch={onSearch}
      onClear={onClear}
      onFilterToggle={onFilterToggle}
      isFilterBarOpen={isFilterBarOpen}
      isDataLoading={showDataLoading && indexLoading}
      randomize={randomize}
      onRandomize={onRandomize}
    >
      {children}
    </SearchInput>
  );
}
