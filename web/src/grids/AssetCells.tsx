// Tiles of a list in an asset grid; the last cell is the scroll trigger.
import { AssetTile } from "@/tiles/AssetTile";
import type { Asset } from "@/services";
import { AssetGrid } from "./AssetGrid";
import { useScrollTrigger } from "./pageList";

const PRELOADED = 48;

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
  return (
    <AssetGrid size={size}>
      {assets.map((asset, index) => (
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
