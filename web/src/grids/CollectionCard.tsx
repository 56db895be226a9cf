import { Link } from "react-router";
import type { Collection } from "@/services";
import { ArrowRightIcon } from "@/ui/browseIcons";
import { FadeInImage } from "@/ui/FadeInImage";

export function CollectionCard({
  collection,
  url,
  preload = false,
}: {
  collection: Collection;
  url: string;
  size?: "small";
  preload?: boolean;
}) {
  return (
    <Link
      to={url}
      className="group relative block aspect-video overflow-hidden rounded-md bg-gray-900"
      data-testid="collection-card"
    >
      <FadeInImage
        src={collection.headerImage?.path}
        alt={collection.description ?? ""}
        preload={preload}
        className="absolute inset-0 h-full w-full object-cover"
      />
      <div className="absolute inset-x-0 bottom-0 flex items-center gap-2 bg-gradient-to-t from-black/80 to-transparent px-3 pt-6 pb-2">
        <span className="flex-1 truncate text-label-md font-medium text-white">{collection.name}</span>
        <ArrowRightIcon className="text-white opacity-0 transition-opacity group-hover:opacity-100" />
      </div>
    </Link>
  );
}
