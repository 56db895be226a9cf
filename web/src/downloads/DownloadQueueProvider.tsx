// Download, install and export queues; this first form holds nothing and passes through.
import type { ReactNode } from "react";

export function DownloadQueueProvider({ children }: { children?: ReactNode }) {
  return <>{children}</>;
}
