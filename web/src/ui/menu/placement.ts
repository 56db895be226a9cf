// Where the context menu and its submenu go, so they stay inside the window.

export const EDGE = 8;
export const SUBMENU_GAP = 12;

export interface Viewport {
  innerWidth: number;
  innerHeight: number;
  scrollX: number;
  scrollY: number;
}

export interface MenuPlacementInput extends Viewport {
  x: number;
  y: number;
  width: number;
  height: number;
  fixed: boolean;
}

/** Top-left corner of the menu; only the right and bottom edges are kept 8 px inside. */
export function placeMenu(input: MenuPlacementInput): { top: number; left: number } {
  const { x, y, width, height, fixed, innerWidth, innerHeight, scrollX, scrollY } = input;
  const offsetX = fixed ? 0 : scrollX;
  const offsetY = fixed ? 0 : scrollY;
  return {
    top: Math.min(y, offsetY + innerHeight - height - EDGE),
    left: Math.min(x, offsetX + innerWidth - width - EDGE),
  };
}

export interface AnchorRect {
  left: number;
  right: number;
  top: number;
}

export interface SubmenuPlacementInput extends Viewport {
  anchor: AnchorRect;
  width: number;
  height: number;
  fixed: boolean;
}

/** Submenu corner: right of the anchor when it fits, else left, else against the roomier side. */
export function placeSubmenu(input: SubmenuPlacementInput): { x: number; y: number } {
  const { anchor, width, height, fixed, innerWidth, innerHeight, scrollX, scrollY } = input;
  const roomRight = innerWidth - anchor.right - EDGE;
  const roomLeft = anchor.left - EDGE;
  let x: number;
  if (roomRight >= width) x = anchor.right + SUBMENU_GAP;
  else if (roomLeft >= width) x = anchor.left - width - SUBMENU_GAP;
  else if (roomRight > roomLeft) x = innerWidth - width - EDGE;
  else x = EDGE;

  let y = anchor.top;
  if (y + height > innerHeight - EDGE) y = innerHeight - height - EDGE;
  if (y < EDGE) y = EDGE;

  return fixed ? { x, y } : { x: x + scrollX, y: y + scrollY };
}
