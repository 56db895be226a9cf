// Sizes and texts of the details panel.

export interface SizeSet {
  widthPadding: number;
  heightPadding: number;
  maxWidth: number;
  maxHeight: number;
  extraWidth: number;
  extraHeight: number;
}

export const SIZE_SETS: Record<"vertical" | "horizontal", SizeSet> = {
  vertical: { widthPadding: 64, heightPadding: 240, maxWidth: 740, maxHeight: 980, extraWidth: 0, extraHeight: 240 },
  horizontal: { widthPadding: 64, heightPadding: 64, maxWidth: 926, maxHeight: 740, extraWidth: 186, extraHeight: 0 },
};

export const sizeSetFor = (windowWidth: number) => (windowWidth <= 960 ? SIZE_SETS.vertical : SIZE_SETS.horizontal);

/** The card's largest width and height inside an overlay of `width` × `height`. */
export function cardLimits(width: number, height: number, set: SizeSet) {
  const side = Math.min(set.maxWidth, width - set.widthPadding, set.maxHeight, height - set.heightPadding);
  return { side, maxWidth: side + set.extraWidth, maxHeight: side + set.extraHeight };
}

/** Real-world size from centimetres: below 100 in cm, else in m. */
export const formatPhysicalSize = (centimetres: number) =>
  centimetres < 100 ? `${centimetres} cm` : `${centimetres / 100} m`;

export const formatResolutions = (codes: unknown) =>
  Array.isArray(codes) ? codes.map((code) => String(code).replace(/^R/, "")).join(", ") : "";

export interface OverlayRect {
  width: number;
  height: number;
  top: number;
  left: number;
}

/** The overlay over the parent's visible part, below the sticky header. */
export function overlayRect(
  parent: { width: number; left: number; top: number; bottom: number },
  scrollTop: number,
  headerHeight: number,
  innerHeight: number,
): OverlayRect {
  const top = Math.max(parent.top, headerHeight);
  return {
    width: parent.width,
    left: parent.left,
    top: top + scrollTop,
    height: Math.min(parent.bottom, innerHeight) - top,
  };
}
