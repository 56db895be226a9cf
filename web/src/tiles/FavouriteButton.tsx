import type { Asset } from "@/services";
import { HeartIcon } from "@/ui/icons";
import { useFavourites } from "./favourites";

export function FavouriteButton({ asset, className = "" }: { asset: Asset; className?: string }) {
  const { map, toggle } = useFavourites();
  const favourite = !!map[asset.id];
  return (
    <button
      type="button"
      aria-label={favourite ? "Remove from favourites" : "Add to favourites"}
      aria-pressed={favourite}
      className={`rounded-md border border-transparent p-[7px] hover:border-gray-700 ${favourite ? "text-red-500" : "text-gray-300 hover:text-white"} ${className}`}
      onClick={(event) => {
        event.stopPropagation();
        void toggle(asset);
      }}
      onDoubleClick={(event) => event.stopPropagation()}
    >
      <HeartIcon fill={favourite ? "currentColor" : "none"} />
    </button>
  );
}
