import { useEffect, useRef, type ReactNode } from "react";
import { DetailsActionBar } from "./DetailsActionBar";
import { useWindowWidth } from "@/ui/useWindowWidth";
import { useDetailsAsset, useSetDetailsAsset } from "@/state/viewState";
import { AssetDetailsPanel } from "./AssetDetailsPanel";

export function DetailsLayout({ children }: { children?: ReactNode }) {
  const detailsAsset = useDetailsAsset();
  const setDetailsAsset = useSetDetailsAsset();
  const windowWidth = useWindowWidth();
  const inner = useRef<HTMLDivElement>(null);

  useEffect(() => {
    if (!detailsAsset) return;
    const onKey = (event: KeyboardEvent) => {
      if (event.key === "Escape") setDetailsAsset(null);
    };
    document.addEventListener("keydown", onKey);
    return () => document.removeEventListener("keydown", onKey);
  }, [detailsAsset, setDetailsAsset]);

  return (
    <div className={`flex ${windowWidth >= 700 ? "flex-row" : "flex-col"}`}>
      <div
        ref={inner}
        className={`flex min-w-0 flex-1 flex-col gap-4 ${windowWidth >= 961 ? "p-4" : "p-2"}`}
        data-testid="details-layout"
      >
        {children}
      </div>
      {detailsAsset && (
        <AssetDetailsPanel
          asset={detailsAsset}
          parentRef={inner}
          stickyParentSelector=".sticky-header"
          actions={<DetailsActionBar asset={detailsAsset} />}
          onClose={() => setDetailsAsset(null)}
        />
      )}
    </div>
  );
}
