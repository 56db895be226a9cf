import { useCallback, useEffect, useState, type ReactNode, type RefObject } from "react";
import { Link } from "react-router";
import { useWindowWidth } from "@/ui/useWindowWidth";
import type { Asset } from "@/services";
import { useFilterSort } from "@/state/filterSort";
import { CloseIcon } from "@/ui/icons";
import { AssetType } from "@/vocabulary";
import { previewImages } from "@/services/assetTraits";
import {
  cardLimits,
  formatPhysicalSize,
  formatResolutions,
  overlayRect,
  sizeSetFor,
  type OverlayRect,
} from "./detailsFormat";
import { PreviewCarousel } from "./PreviewCarousel";

const FILTER_BAR_HEIGHT = 50;

export function AssetDetailsPanel({
  asset,
  parentRef,
  stickyParentSelector,
  actions,
  onClose,
  className = "",
}: {
  asset: Asset;
  parentRef: RefObject<HTMLElement | null>;
  stickyParentSelector: string;
  actions?: ReactNode;
  onClose: () => void;
  className?: string;
}) {
  const { isFilterBarOpen } = useFilterSort();
  const windowWidth = useWindowWidth();
  const [rect, setRect] = useState<OverlayRect>({ width: 0, height: 0, top: 0, left: 0 });

  const place = useCallback(() => {
    const parent = parentRef.current;
    if (!parent) return;
    const header = document.querySelector(stickyParentSelector);
    const headerHeight = (header?.getBoundingClientRect().height ?? 0) + (isFilterBarOpen ? FILTER_BAR_HEIGHT : 0);
    setRect(overlayRect(parent.getBoundingClientRect(), parent.scrollTop, headerHeight, window.innerHeight));
  }, [parentRef, stickyParentSelector, isFilterBarOpen]);

  useEffect(() => {
    place();
    const parent = parentRef.current;
    window.addEventListener("resize", place);
    window.addEventListener("click", place);
    parent?.addEventListener("scroll", place);
    return () => {
      window.removeEventListener("resize", place);
      window.removeEventListener("click", place);
      parent?.removeEventListener("scroll", place);
    };
  }, [place, parentRef]);

  if (!parentRef.current) return null;
  const wide = windowWidth >= 961;
  const limits = cardLimits(rect.width, rect.height, sizeSetFor(windowWidth));
  const resolutions = formatResolutions(asset.resolutions);
  const size = typeof asset.physicalSize === "number" ? asset.physicalSize : 0;
  const collections = Array.isArray(asset.assetCollections) ? asset.assetCollections : [];

  return (
    <div
      className={`fixed z-10 flex items-center justify-center bg-[#1E1E1E]/80 p-8 backdrop-blur-[5px] ${className}`}
      style={{ top: rect.top, left: rect.left, width: rect.width, height: rect.height }}
      onClick={onClose}
      data-testid="details-overlay"
    >
      <div
        role="dialog"
        aria-label={asset.name}
        className={`flex w-full overflow-hidden rounded-lg border border-gray-800 bg-gray-900 ${wide ? "flex-row" : "flex-col"}`}
        style={{ maxWidth: limits.maxWidth, maxHeight: limits.maxHeight }}
        onClick={(event) => event.stopPropagation()}
      >
        <div className="aspect-square min-w-0 flex-1 bg-gray-950">
          <PreviewCarousel key={asset.id} slides={previewImages(asset.images)} />
        </div>
        <div className={`flex flex-col ${wide ? "w-[186px] shrink-0" : ""}`}>
          <div className={`flex flex-1 flex-col gap-3 overflow-y-auto p-4 ${wide ? "" : "max-h-[173px]"}`}>
            <div className="flex items-start justify-between gap-2">
              <h2 className="text-label-lg font-semibold break-words text-white">{asset.name}</h2>
              <button type="button" aria-label="Close" className="text-gray-300 hover:text-white" onClick={onClose}>
                <CloseIcon />
              </button>
            </div>
            {asset.assetType !== AssetType.MODEL && (
              <p className="text-label-sm text-gray-300">
                Resolution: <span className="text-gray-100">{resolutions}</span>
              </p>
            )}
            {size > 0 && (
              <p className="text-label-sm text-gray-300">
                Size: <span className="text-gray-100">{formatPhysicalSize(size)}</span>
              </p>
            )}
            <p className="text-label-sm text-gray-300">Related Collections:</p>
            <div className="flex flex-wrap gap-1">
              {collections.map((collection) => (
                <Link
                  key={String(collection.id)}
                  to={`/collections/single?${new URLSearchParams({ collectionId: String(collection.id) }).toString()}`}
                  className="max-w-full truncate rounded bg-gray-800 px-2 py-0.5 text-label-sm text-gray-100 hover:bg-gray-750"
                >
                  {collection.name}
                </Link>
              ))}
            </div>
          </div>
          <div className="p-4">{actions}</div>
        </div>
      </div>
    </div>
  );
}
