import type { ReactNode } from "react";
import { useWindowWidth } from "@/ui/useWindowWidth";
import { assetColumns, gridGap } from "./columns";
import { useContainerWidth } from "@/ui/useContainerWidth";

export function AssetGrid({ children, size = 2 }: { children?: ReactNode; size?: number }) {
  const { ref, width } = useContainerWidth<HTMLDivElement>();
  const gap = gridGap(useWindowWidth());
  if (!children || (Array.isArray(children) && children.length === 0)) return null;
  return (
    <div ref={ref} className="w-full" data-testid="asset-grid">
      <div
        className="grid"
        data-columns={assetColumns(size, width)}
        style={{ gridTemplateColumns: `repeat(${assetColumns(size, width)}, minmax(0, 1fr))`, gap }}
      >
        {children}
      </div>
    </div>
  );
}
