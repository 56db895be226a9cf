import type { ReactNode } from "react";

export interface LabelMenuItem {
  label: string;
  action?: () => void;
  closeOnClick?: boolean;
  submenu?: MenuItem[];
}

export interface ContentMenuItem {
  content: ReactNode;
  action?: () => void;
  closeOnClick?: boolean;
}

export type MenuItem = LabelMenuItem | ContentMenuItem;

export const isLabelItem = (item: MenuItem): item is LabelMenuItem => "label" in item;
export const hasSubmenu = (item: MenuItem): item is LabelMenuItem & { submenu: MenuItem[] } =>
  isLabelItem(item) && Array.isArray(item.submenu);

export interface OpenMenuOptions {
  fixed?: boolean;
}
