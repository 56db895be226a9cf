// Asset snapshot and tag search; this first form offers an empty asset list and passes through.
import type { ReactNode } from "react";

export function SnapshotLoader({ children }: { children?: ReactNode }) {
  return <>{children}</>;
}
