// Application updates; this first form checks nothing and passes through.
import type { ReactNode } from "react";

export function AppUpdaterProvider({ children }: { requestHeaders?: Record<string, string>; children?: ReactNode }) {
  return <>{children}</>;
}
