import type { ComponentType } from "react";
import { useWindowWidth } from "@/ui/useWindowWidth";
import type { Asset } from "@/services";
import { assetColumns, gridGap } from "./columns";
import { useContainerWidth } from "@/ui/useContainerWidth";

export interface AssetCardProps {
  asset: Asset;
  preload?: boolean;
}

/** One line of cards under a heading: as many as there are columns, at most `limit`. */
export function AssetRow({
  assets,
  heading,
  size = 2,
  limit = 8,
  AssetTile,
}: {
  assets: Asset[];
  heading: string;
  size?: number;
  limit?: number;
  AssetTile: ComponentType<AssetCardProps>;
}) {
  const { ref, width } = useContainerWidth<HTMLDivElement>();
  const gap = gridGap(useWindowWidth());
  const columns = assetColumns(size, width);
  return (
    <section ref={ref} className="flex w-full flex-col gap-2">
      <h2 className="text-label-md text-gray-500">{heading}</h2>
      {assets.length > 0 && (
        <div className="grid" style={{ gridTemplateColumns: `repeat(${columns}, minmax(0, 1fr))`, gap }}>
          {assets.slice(0, Math.min(limit, columns)).map((asset) => (
            <AssetTile key={asset.id} asset={asset} preload />
          ))}
        </div>
      )}
    </section>
  );
}
