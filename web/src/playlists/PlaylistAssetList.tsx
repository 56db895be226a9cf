// The assets of a playlist page with the page's empty state.
import type { Asset } from "@/services";

export interface NoResults {
  title: string;
  body: string;
}

export function PlaylistAssetList({
  assets,
  noResults,
}: {
  assets: Asset[];
  noResults: NoResults;
  onUpdate?: (asset: Asset) => void;
}) {
  if (assets.length === 0) {
    return (
      <div className="mx-auto flex w-[318px] flex-col items-center gap-6 py-16 text-center">
        <h2 className="text-display-xs font-semibold text-gray-0">{noResults.title}</h2>
        <p className="text-body-sm text-gray-400">{noResults.body}</p>
      </div>
    );
  }
  return (
    <ul className="grid grid-cols-[repeat(auto-fill,minmax(180px,1fr))] gap-4">
      {assets.map((asset) => (
        <li key={asset.id} className="flex flex-col gap-2 rounded-md bg-gray-900 p-2">
          {asset.thumbnailImage?.path && (
            <img src={asset.thumbnailImage.path} alt="" className="aspect-square w-full rounded object-cover" />
          )}
          <span className="truncate text-label-md text-gray-100">{asset.name}</span>
        </li>
      ))}
    </ul>
  );
}
