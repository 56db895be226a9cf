import { BRIDGE_MISSING } from "@/platform";
import { Wordmark } from "./Logo";

/** Shown instead of the page when it was opened without the desktop program's bridge. */
export function BridgeMissingScreen() {
  return (
    <div role="alert" className="flex min-h-screen w-full flex-col items-center justify-center gap-3 bg-gray-950">
      <Wordmark className="mb-6" />
      <p className="text-label-lg text-gray-0">Wrenfold cannot start this page.</p>
      <p className="text-label-md text-gray-300">Error: {BRIDGE_MISSING}.</p>
    </div>
  );
}
