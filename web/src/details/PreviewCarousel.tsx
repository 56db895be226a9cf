import { useEffect, useState, type WheelEvent } from "react";
import type { ImageRecord } from "@/services";
import { ArrowLeftIcon, ArrowRightIcon } from "@/ui/browseIcons";
import { FadeInImage } from "@/ui/FadeInImage";

export function PreviewCarousel({
  slides,
  className = "",
}: {
  slides: ImageRecord[];
  className?: string;
  options?: { loop?: boolean };
}) {
  const [current, setCurrent] = useState(0);
  const count = slides.length;
  const sliding = count > 1;
  const go = (step: number) => setCurrent((index) => (index + step + count) % count);

  useEffect(() => {
    if (!sliding) return;
    const onKey = (event: KeyboardEvent) => {
      if (event.key === "ArrowLeft") setCurrent((index) => (index - 1 + count) % count);
      if (event.key === "ArrowRight") setCurrent((index) => (index + 1) % count);
    };
    document.addEventListener("keydown", onKey);
    return () => document.removeEventListener("keydown", onKey);
  }, [sliding, count]);

  const onWheel = (event: WheelEvent) => {
    if (sliding && Math.abs(event.deltaX) > Math.abs(event.deltaY) && Math.abs(event.deltaX) > 20)
      go(event.deltaX > 0 ? 1 : -1);
  };

  return (
    <div className={`relative h-full w-full overflow-hidden ${className}`} onWheel={onWheel} data-testid="carousel">
      <div
        className="flex h-full transition-transform duration-300"
        style={{ transform: `translateX(-${current * 100}%)` }}
      >
        {slides.map((slide) => (
          <div key={slide.id} className="flex h-full w-full shrink-0 items-center justify-center">
            <FadeInImage
              src={slide.path}
              alt=""
              preload
              fadeMs={200}
              className="max-h-full max-w-full object-contain"
            />
          </div>
        ))}
      </div>
      {sliding && (
        <div className="absolute inset-x-0 bottom-2 flex items-center justify-center gap-2">
          <button type="button" aria-label="Previous picture" className="text-white" onClick={() => go(-1)}>
            <ArrowLeftIcon />
          </button>
          {slides.map((slide, index) => (
            <button
              key={slide.id}
              type="button"
              aria-label={`Picture ${index + 1}`}
              aria-current={index === current}
              className={`h-2 w-2 rounded-full ${index === current ? "bg-white" : "bg-gray-600"}`}
              onClick={() => setCurrent(index)}
            />
          ))}
          <button type="button" aria-label="Next picture" className="text-white" onClick={() => go(1)}>
            <ArrowRightIcon />
          </button>
        </div>
      )}
    </div>
  );
}
