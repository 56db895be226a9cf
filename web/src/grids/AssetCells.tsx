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
  return (
    <AssetGrid size={size}>
      {assets.map((asset, index) => (
        <div key={`${asset.id}-${index}`} ref={index === assets.length - 1 ? trigger : undefined}>
          <AssetTile asset={asset} preload={index < PRELOADED} onUpdate={onUpdate && (() => onUpdate(asset))} />
        </div>
      ))}
    </AssetGrid>
  );
}

/** Assets a grid shows: those with a thumbnail that are published. */
export const shownAssets = (assets: Asset[]) =>
  assets.filter((asset) => asset?.thumbnailImage && asset.status === "PUBLISHED");
