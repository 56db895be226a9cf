// Holds back what follows the customer and the preferences until both have loaded, so that a
// restart never draws the state of no customer or no 3D application first.
import type { ReactNode } from "react";
import { hasSessionData, useStoreState } from "@/state/store";

export function SessionDataGate({ children, waiting = null }: { children: ReactNode; waiting?: ReactNode }) {
  return <>{hasSessionData(useStoreState()) ? children : waiting}</>;
}
