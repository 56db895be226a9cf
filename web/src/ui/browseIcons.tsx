// Icons of the catalogue screens, in the family of ui/icons.
import { icon } from "./icons";

export const SearchIcon = icon(["M8 13.5a5.5 5.5 0 100-11 5.5 5.5 0 000 11z", "M12 12l3.5 3.5"], "SearchIcon");
export const CardSizeIcon = icon(
  ["M2.5 2.5h5.5v5.5h-5.5z", "M10 2.5h5.5v5.5h-5.5z", "M2.5 10h5.5v5.5h-5.5z", "M10 10h5.5v5.5h-5.5z"],
  "CardSizeIcon",
);
export const CornersIcon = icon(
  ["M2.5 6.5v-4h4", "M11.5 2.5h4v4", "M15.5 11.5v4h-4", "M6.5 15.5h-4v-4"],
  "CornersIcon",
);
export const ArrowRightIcon = icon(["M3 9h12", "M10.5 4.5L15 9l-4.5 4.5"], "ArrowRightIcon");
export const ArrowLeftIcon = icon(["M15 9H3", "M7.5 4.5L3 9l4.5 4.5"], "ArrowLeftIcon");
export const CircleIcon = icon(["M9 15.5a6.5 6.5 0 100-13 6.5 6.5 0 000 13z"], "CircleIcon");
export const CircleCheckIcon = icon(
  ["M9 15.5a6.5 6.5 0 100-13 6.5 6.5 0 000 13z", "M6 9.2l2 2 4-4"],
  "CircleCheckIcon",
);
