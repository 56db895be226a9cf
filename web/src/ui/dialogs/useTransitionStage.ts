import { useEffect, useState } from "react";

export type Stage = "hidden" | "entering" | "shown" | "leaving";

/** Keeps a leaving element mounted for its exit animation. */
export function useTransitionStage(show: boolean, leaveMs: number, animate = true): Stage {
  const [stage, setStage] = useState<Stage>(show ? "shown" : "hidden");
  useEffect(() => {
    if (!animate) {
      setStage(show ? "shown" : "hidden");
      return;
    }
    if (show) {
      setStage("entering");
      const frame = requestAnimationFrame(() => setStage("shown"));
      return () => cancelAnimationFrame(frame);
    }
    setStage((current) => (current === "hidden" ? "hidden" : "leaving"));
    const timer = setTimeout(() => setStage("hidden"), leaveMs);
    return () => clearTimeout(timer);
  }, [show, leaveMs, animate]);
  return stage;
}
