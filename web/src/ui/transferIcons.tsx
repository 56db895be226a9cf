// Icons of the download, copy, send and connection controls.
import { icon } from "./icons";

export const AlertIcon = icon(["M9 2.5l7 12.5H2z", "M9 7.5v3.5", "M9 13.2h.01"], "AlertIcon");
export const CheckCircleIcon = icon(["M9 16A7 7 0 109 2a7 7 0 000 14z", "M6 9.2l2 2 4-4.2"], "CheckCircleIcon");
export const CopyIcon = icon(["M6.5 6.5h8v8h-8z", "M11.5 6.5v-3h-8v8h3"], "CopyIcon");
export const SendIcon = icon(["M2.5 8.5l13-6-6 13-1.5-5.5z", "M8 10l7.5-7.5"], "SendIcon");
export const SlidersIcon = icon(["M3 5h12", "M3 13h12", "M6.5 3v4", "M11.5 11v4"], "SlidersIcon");
export const BrokenLinkIcon = icon(
  ["M6 8.5L4.5 10a2.5 2.5 0 003.5 3.5L9.5 12", "M12 9.5L13.5 8A2.5 2.5 0 0010 4.5L8.5 6", "M3 3l2 2", "M13 13l2 2"],
  "BrokenLinkIcon",
);
export const RevealFolderIcon = icon(["M2.5 5V14h13V6.5H9L7.5 4.5h-5z", "M7 11l4-4", "M8 7h3v3"], "RevealFolderIcon");
