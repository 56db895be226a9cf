import { useEffect, useState } from "react";
import { osType } from "@/platform";

const OS_NAMES: Record<string, string> = { windows: "Windows", macos: "macOS", linux: "Linux" };

// The system does not change during a run: one query serves every tile.
let query: Promise<string> | undefined;

function detectOsName(): Promise<string> {
  query ??= osType().then(
    (type) => OS_NAMES[type] ?? "Other",
    (error: unknown) => {
      console.error("Error detecting OS:", error);
      return "Unknown";
    },
  );
  return query;
}

export function useOsName(): string {
  const [name, setName] = useState("Unknown");
  useEffect(() => {
    let active = true;
    void detectOsName().then((found) => active && setName(found));
    return () => {
      active = false;
    };
  }, []);
  return name;
}
