// Card sizes and the columns of asset and collection grids by the width of their own container.

export interface CardSizeOption {
  id: string;
  label: string;
  value: number;
}

export const CARD_SIZES: readonly CardSizeOption[] = [
  { id: "card-size-small", label: "Small", value: 1 },
  { id: "card-size-default", label: "Default", value: 2 },
  { id: "card-size-large", label: "Large", value: 3 },
  { id: "card-size-extralarge", label: "Extra Large", value: 4 },
];

const WIDTH_STEPS = [450, 600, 750, 850, 1000, 1250, 1600, 1800];
// Columns below 450 px, then from each step on.
const COLUMNS_BY_SIZE: Record<number, readonly number[]> = {
  1: [2, 3, 5, 5, 5, 5, 6, 7, 7],
  2: [2, 3, 4, 4, 4, 4, 5, 6, 6],
  3: [2, 2, 3, 3, 3, 3, 4, 5, 5],
  4: [1, 1, 2, 2, 2, 2, 3, 4, 4],
};

const stepOf = (width: number) => WIDTH_STEPS.filter((step) => width >= step).length;

export function assetColumns(size: number, width: number): number {
  return (COLUMNS_BY_SIZE[size] ?? COLUMNS_BY_SIZE[2])[stepOf(width)];
}

export function collectionColumns(width: number): number {
  if (width >= 1000) return 4;
  return width >= 450 ? 2 : 1;
}

/** Grid gap: 8 px, 12 px on windows at least 961 px wide. */
export const gridGap = (windowWidth: number) => (windowWidth >= 961 ? 12 : 8);
