import type { ReactNode } from "react";
import { FadeInImage } from "@/ui/FadeInImage";

export function HeaderCard({
  imageSrc,
  title,
  description,
  preload = false,
  className = "",
  children,
}: {
  imageSrc?: string;
  title: string;
  description?: string;
  size?: "free";
  preload?: boolean;
  className?: string;
  children?: ReactNode;
}) {
  return (
    <div className={`relative h-[240px] overflow-hidden rounded-md bg-gray-900 ${className}`}>
      <FadeInImage src={imageSrc} alt="" preload={preload} className="absolute inset-0 h-full w-full object-cover" />
      <div className="absolute inset-0 flex items-end justify-between gap-4 bg-gradient-to-r from-black/80 to-transparent p-6">
        <div className="flex max-w-[348px] flex-col gap-2">
          <h2 className="text-display-sm font-semibold text-white">{title}</h2>
          {description && <p className="line-clamp-4 text-body-sm text-gray-100">{description}</p>}
        </div>
        <div className="flex gap-2">{children}</div>
      </div>
    </div>
  );
}
