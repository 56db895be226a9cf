import { useState } from "react";
import { useWindowWidth } from "@/ui/useWindowWidth";
import { ChevronDownIcon } from "@/ui/icons";
import { FadeInImage } from "@/ui/FadeInImage";

export const READ_MORE_KEY = "read-more-collection";

function readExpanded(): boolean {
  try {
    return window.localStorage.getItem(READ_MORE_KEY) === "true";
  } catch {
    return false;
  }
}

export function CollectionHeader({
  imgSrc,
  title,
  description,
  category,
}: {
  imgSrc?: string;
  title: string;
  description?: string;
  category?: string;
}) {
  const width = useWindowWidth();
  const [expanded, setExpanded] = useState(readExpanded);
  const narrow = width < 600;
  const toggle = () => {
    const next = !expanded;
    setExpanded(next);
    try {
      window.localStorage.setItem(READ_MORE_KEY, String(next));
    } catch (error) {
      console.error("Failed to store the read-more choice", error);
    }
  };

  const box = (
    <div
      className={`flex flex-col gap-2 bg-black/60 p-4 backdrop-blur-md ${narrow ? "" : "absolute bottom-4 left-4 max-w-[580px] rounded-md"}`}
    >
      {category && (
        <span className="w-fit rounded bg-gray-800 px-2 py-0.5 text-label-sm text-gray-100">{category}</span>
      )}
      <h1 className="text-display-sm font-bold text-white">{title}</h1>
      {description && narrow && (
        <>
          {expanded && <p className="text-body-sm text-gray-100">{description}</p>}
          <button type="button" className="flex w-fit items-center gap-1 text-label-sm text-gray-300" onClick={toggle}>
            {`Read ${expanded ? "Less" : "More"}`}
            <ChevronDownIcon className={expanded ? "rotate-180" : ""} />
          </button>
        </>
      )}
      {description && !narrow && <p className="text-body-sm text-gray-100">{description}</p>}
    </div>
  );

  if (narrow) {
    return (
      <header className="flex flex-col overflow-hidden rounded-md" data-testid="collection-header">
        <div className="relative h-[200px]">
          <FadeInImage src={imgSrc} alt="" preload className="absolute inset-0 h-full w-full object-cover" />
        </div>
        {box}
      </header>
    );
  }
  return (
    <header
      className={`relative overflow-hidden rounded-md ${width >= 1440 ? "aspect-[16/4]" : "h-[280px]"}`}
      data-testid="collection-header"
    >
      <FadeInImage src={imgSrc} alt="" preload className="absolute inset-0 h-full w-full object-cover" />
      {box}
    </header>
  );
}
