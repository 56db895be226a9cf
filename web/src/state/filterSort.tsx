import { createContext, useCallback, useMemo, useState, type ReactNode } from "react";
import { useLocation, useNavigate } from "react-router";
import { requireContext } from "./requireContext";

export interface FilterOption {
  name: string;
  value: string;
}

export interface FilterGroup {
  name: string;
  paramName: string;
  options: FilterOption[];
  value: string;
}

export const TYPE_OPTIONS: FilterOption[] = [
  { name: "All Types", value: "" },
  { name: "HDRIs", value: "HDRI" },
  { name: "Materials", value: "MATERIAL" },
  { name: "Models", value: "MODEL" },
  { name: "Textures", value: "TEXTURE" },
];

export const SORT_OPTIONS: FilterOption[] = [
  { name: "Sort: A-Z", value: "" },
  { name: "Newest", value: "publishedAt,name" },
];

interface FilterSortValue {
  filters: FilterGroup;
  sorting: FilterGroup;
  disabled: boolean;
  isFilterBarOpen: boolean;
  onFilter: (group: FilterGroup, option: FilterOption) => void;
  onSorting: (group: FilterGroup, option: FilterOption) => void;
  onClear: () => void;
  setIsFilterBarOpen: (open: boolean) => void;
  toggleIsFilterBarOpen: () => void;
}

const FilterSortContext = createContext<FilterSortValue | undefined>(undefined);

export interface FilterSortProviderProps {
  filterParam: string;
  sortParam: string;
  assetPath: string;
  notAllowedPaths: string[];
  children?: ReactNode;
}

/** The query with one parameter set, or removed when the value is empty; the rest stays. */
export function queryWith(search: string, name: string, value: string): string {
  const params = new URLSearchParams(search);
  if (value) params.set(name, value);
  else params.delete(name);
  return params.toString();
}

export function FilterSortProvider({
  filterParam,
  sortParam,
  assetPath,
  notAllowedPaths,
  children,
}: FilterSortProviderProps) {
  const location = useLocation();
  const navigate = useNavigate();
  const [isFilterBarOpen, setIsFilterBarOpen] = useState(false);
  const params = useMemo(() => new URLSearchParams(location.search), [location.search]);
  const valueOf = (paramName: string) => params.get(paramName) ?? "";

  const filters: FilterGroup = {
    name: "Type",
    paramName: filterParam,
    options: TYPE_OPTIONS,
    value: valueOf(filterParam),
  };
  const sorting: FilterGroup = { name: "Sort", paramName: sortParam, options: SORT_OPTIONS, value: valueOf(sortParam) };

  const choose = useCallback(
    (group: FilterGroup, option: FilterOption) => {
      const path = location.pathname || assetPath;
      const query = queryWith(location.search, group.paramName, option.value);
      navigate(query ? `${path}?${query}` : path);
    },
    [assetPath, location.pathname, location.search, navigate],
  );

  const onClear = useCallback(() => {
    const next = new URLSearchParams(location.search);
    next.delete("assetType");
    next.delete("sort");
    const query = next.toString();
    navigate(query ? `${location.pathname}?${query}` : location.pathname);
  }, [location.pathname, location.search, navigate]);

  const value: FilterSortValue = {
    filters,
    sorting,
    disabled: notAllowedPaths.includes(location.pathname),
    isFilterBarOpen,
    onFilter: choose,
    onSorting: choose,
    onClear,
    setIsFilterBarOpen,
    toggleIsFilterBarOpen: () => setIsFilterBarOpen((open) => !open),
  };
  return <FilterSortContext.Provider value={value}>{children}</FilterSortContext.Provider>;
}

export const useFilterSort = () => requireContext(FilterSortContext, "useFilterSort", "FilterSortProvider");
