import { useState, type ImgHTMLAttributes } from "react";
import { httpUrl } from "./safeUrl";

/** A catalogue picture that stays transparent until loaded (also when it fails), then fades in. */
export function FadeInImage({
  src,
  preload = false,
  fadeMs = 100,
  className = "",
  ...props
}: Omit<ImgHTMLAttributes<HTMLImageElement>, "src"> & { src: unknown; preload?: boolean; fadeMs?: number }) {
  const [loaded, setLoaded] = useState(false);
  const safe =
    httpUrl(src) ?? (typeof src === "string" && src.startsWith("/") && !src.startsWith("//") ? src : undefined);
  if (!safe) return null;
  return (
    <img
      {...props}
      src={safe}
      loading={preload ? "eager" : "lazy"}
      onLoad={() => setLoaded(true)}
      className={className}
      style={{ opacity: loaded ? 1 : 0, transition: `opacity ${fadeMs}ms linear`, ...props.style }}
    />
  );
}
