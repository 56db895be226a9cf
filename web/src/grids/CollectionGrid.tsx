import type { ReactNode } from "react";
import { useWindowWidth } from "@/ui/useWindowWidth";
import { collectionColumns, gridGap } from "./columns";
import { useContainerWidth } from "@/ui/useContainerWidth";

export function CollectionGrid({ children }: { children?: ReactNode }) {
  const { ref, width } = useContainerWidth<HTMLDivElement>();
  const gap = gridGap(useWindowWidth());
  return (
    <div ref={ref} className="w-full">
      <div className="grid" style={{ gridTemplateColumns: `repeat(${collectionColumns(width)}, minmax(0, 1fr))`, gap }}>
        {children}
      </div>
    </div>
  );
}
