import { useSyncExternalStore } from "react";

export const WIDE_MIN_WIDTH = 961;
export const SMALL_MIN_WIDTH = 700;

const subscribe = (onChange: () => void) => {
  window.addEventListener("resize", onChange);
  return () => window.removeEventListener("resize", onChange);
};

export const useWindowWidth = () => useSyncExternalStore(subscribe, () => window.innerWidth);

/** A window from 961 px on is wide: open sidebar, one-row header. */
export const useIsWide = () => useWindowWidth() >= WIDE_MIN_WIDTH;
