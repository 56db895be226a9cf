// Tiles of a list in an asset grid; the last cell is the scroll trigger.
import { startTransition, useEffect, useState } from "react";
import { AssetTile } from "@/tiles/AssetTile";
import type { Asset } from "@/services";
import { AssetGrid } from "./AssetGrid";
import { useScrollTrigger } from "./pageList";

const PRELOADED = 48;
/**
 * Cells drawn with the page itself: more than a window shows at once. The rest follow in a
 * transition right after, so a long list (a day's downloads) costs the route change no more than
 * a short one, and the list stays responsive while its further cells are drawn.
 */
export const FIRST_CELLS = 24;

export function AssetCells({
  assets,
  size,
  onNearEnd,
  onUpdate,
}: {
  assets: Asset[];
  size: number;
  onNearEnd: () => void;
  onUpdate?: (asset: Asset) => void;
}) {
  const trigger = useScrollTrigger(onNearEnd);
  const keys = cellKeys(assets);
  const [allDrawn, setAllDrawn] = useState(assets.length <= FIRST_CELLS);
  useEffect(() => {
    if (!allDrawn) startTransition(() => setAllDrawn(true));
  }, [allDrawn]);
  const drawn = allDrawn ? assets : assets.slice(0, FIRST_CELLS);
  return (
    <AssetGrid size={size}>
      {drawn.map((asset, index) => (
        <div key={keys[index]} ref={index === assets.length - 1 ? trigger : undefined}>
          <AssetTile asset={asset} preload={index < PRELOADED} onUpdate={onUpdate && (() => onUpdate(asset))} />
        </div>
      ))}
    </AssetGrid>
  );
}

/**
 * A key per cell that stays with its asset when another one leaves the list (so no other tile is
 * mounted anew); an asset listed twice gets its count after the first.
 */
function cellKeys(assets: Asset[]): string[] {
  const seen = new Map<string, number>();
  return assets.map((asset) => {
    const id = String(asset.id);
    const count = seen.get(id) ?? 0;
    seen.set(id, count + 1);
    return count ? `${id}#${count}` : id;
  });
}

/** Assets a grid shows: those with a thumbnail that are published. */
export const shownAssets = (assets: Asset[]) =>
  assets.filter((asset) => asset?.thumbnailImage && asset.status === "PUBLISHED");
