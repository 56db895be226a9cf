// A family of 18 px line icons.
import type { SVGProps } from "react";

type IconProps = SVGProps<SVGSVGElement> & { size?: number };

export function icon(paths: string[], name: string) {
  function Icon({ size = 18, ...props }: IconProps) {
    return (
      <svg
        width={size}
        height={size}
        viewBox="0 0 18 18"
        fill="none"
        stroke="currentColor"
        strokeWidth={1.5}
        strokeLinecap="round"
        strokeLinejoin="round"
        aria-hidden
        {...props}
      >
        {paths.map((d) => (
          <path key={d} d={d} />
        ))}
      </svg>
    );
  }
  Icon.displayName = name;
  return Icon;
}

export const DiceIcon = icon(
  ["M3 3h12v12H3z", "M6.5 6.5h.01", "M11.5 11.5h.01", "M9 9h.01", "M11.5 6.5h.01", "M6.5 11.5h.01"],
  "DiceIcon",
);
export const FilterIcon = icon(["M2.5 4h13", "M5 9h8", "M7.5 14h3"], "FilterIcon");
export const CloseIcon = icon(["M4 4l10 10", "M14 4L4 14"], "CloseIcon");
export const CircleIcon = icon(["M9 15a6 6 0 100-12 6 6 0 000 12z"], "CircleIcon");
export const RefreshIcon = icon(["M14.5 9A5.5 5.5 0 114 6.5", "M3.5 3v3.5H7"], "RefreshIcon");
export const BackIcon = icon(["M11 4L6 9l5 5"], "BackIcon");
export const ForwardIcon = icon(["M7 4l5 5-5 5"], "ForwardIcon");
export const ChevronDownIcon = icon(["M5 7l4 4 4-4"], "ChevronDownIcon");
export const ChevronRightIcon = icon(["M7 5l4 4-4 4"], "ChevronRightIcon");
export const CheckIcon = icon(["M4 9.5l3 3 7-7"], "CheckIcon");
export const SidebarOpenIcon = icon(["M2.5 3.5h13v11h-13z", "M7 3.5v11", "M11.5 7l-2 2 2 2"], "SidebarOpenIcon");
export const SidebarClosedIcon = icon(["M2.5 3.5h13v11h-13z", "M7 3.5v11", "M9.5 7l2 2-2 2"], "SidebarClosedIcon");
export const SparkleIcon = icon(
  [
    "M9 2.5v3",
    "M9 12.5v3",
    "M2.5 9h3",
    "M12.5 9h3",
    "M5 5l1.5 1.5",
    "M11.5 11.5L13 13",
    "M13 5l-1.5 1.5",
    "M6.5 11.5L5 13",
  ],
  "SparkleIcon",
);
export const HeartIcon = icon(["M9 15s-6-3.6-6-8a3.2 3.2 0 016-1.6A3.2 3.2 0 0115 7c0 4.4-6 8-6 8z"], "HeartIcon");
export const DownloadIcon = icon(["M9 2.5v9", "M5.5 8L9 11.5 12.5 8", "M3 15h12"], "DownloadIcon");
export const LayersIcon = icon(
  ["M9 2.5l6.5 3.5L9 9.5 2.5 6z", "M2.5 9.5L9 13l6.5-3.5", "M2.5 12.5L9 16l6.5-3.5"],
  "LayersIcon",
);
export const FolderIcon = icon(["M2.5 5V14h13V6.5H9L7.5 4.5h-5z"], "FolderIcon");
export const FactoryIcon = icon(["M2.5 15.5V8l4 2.5V8l4 2.5V4h5v11.5z"], "FactoryIcon");
export const PaletteIcon = icon(
  [
    "M9 2.5a6.5 6.5 0 000 13c1 0 1.5-.6 1.5-1.4 0-1 1-1.6 2-1.6h1.2a1.8 1.8 0 001.8-1.8A6.5 6.5 0 009 2.5z",
    "M6 7h.01",
    "M9 5.5h.01",
    "M12 7h.01",
  ],
  "PaletteIcon",
);
export const PlaylistIcon = icon(
  ["M3 4.5h8", "M3 8h8", "M3 11.5h5", "M13 9.5v5", "M13 14.5a1.5 1.5 0 11-1.5-1.5H13"],
  "PlaylistIcon",
);
export const PlusIcon = icon(["M9 3.5v11", "M3.5 9h11"], "PlusIcon");
export const DotsVerticalIcon = icon(["M9 4h.01", "M9 9h.01", "M9 14h.01"], "DotsVerticalIcon");
export const UserIcon = icon(["M9 9a3 3 0 100-6 3 3 0 000 6z", "M3.5 15.5a5.5 5.5 0 0111 0"], "UserIcon");
export const SettingsIcon = icon(
  [
    "M9 11.5a2.5 2.5 0 100-5 2.5 2.5 0 000 5z",
    "M9 1.8v2",
    "M9 14.2v2",
    "M1.8 9h2",
    "M14.2 9h2",
    "M3.9 3.9l1.4 1.4",
    "M12.7 12.7l1.4 1.4",
    "M3.9 14.1l1.4-1.4",
    "M12.7 5.3l1.4-1.4",
  ],
  "SettingsIcon",
);
export const HelpIcon = icon(
  ["M9 16a7 7 0 100-14 7 7 0 000 14z", "M7 7a2 2 0 113 1.7c-.6.4-1 .8-1 1.6", "M9 12.8h.01"],
  "HelpIcon",
);
export const LinkIcon = icon(
  ["M7.5 10.5l3-3", "M6 8.5L4.5 10a2.5 2.5 0 003.5 3.5L9.5 12", "M12 9.5L13.5 8A2.5 2.5 0 0010 4.5L8.5 6"],
  "LinkIcon",
);
