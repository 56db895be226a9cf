// Assets whose transfer is under way, across every download button: one transfer per asset at a
// time, even when a tile and the details panel both offer the download.
const active = new Set<string>();

/** Claims the asset's transfer; false when one is already running. */
export function claimTransfer(itemId: string): boolean {
  if (active.has(itemId)) return false;
  active.add(itemId);
  return true;
}

export function releaseTransfer(itemId: string): void {
  active.delete(itemId);
}
