import { useCallback, useEffect, useRef, useState } from "react";

export type BadgeText = "Added" | "Removed";

/** A label that shows at once, stays 500 ms, then fades out over 200 ms. */
export function useBadge() {
  const [badge, setBadge] = useState<{ text: BadgeText; fading: boolean } | null>(null);
  const timers = useRef<ReturnType<typeof setTimeout>[]>([]);
  const clear = () => {
    timers.current.forEach(clearTimeout);
    timers.current = [];
  };
  useEffect(() => clear, []);
  const show = useCallback((text: BadgeText) => {
    clear();
    setBadge({ text, fading: false });
    timers.current.push(setTimeout(() => setBadge({ text, fading: true }), 500));
    timers.current.push(setTimeout(() => setBadge(null), 700));
  }, []);
  return { badge, show };
}
