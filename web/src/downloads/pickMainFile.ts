import type { AssetContent } from "@/platform";
import { AssetFileExtension, Dcc } from "@/vocabulary";

const CANDIDATE_EXTENSIONS: ReadonlySet<string> = new Set(Object.values(AssetFileExtension));
// Dictionary order, as a person reads the file list, not byte order.
const byPath = new Intl.Collator();

/** The path of an installed asset's main file: a preferred extension first, else the first by path. */
export function pickMainFile(contents: readonly AssetContent[], preferredExtensions: readonly string[] = []) {
  const candidates = contents
    .filter(
      (entry) =>
        typeof entry?.filePath === "string" &&
        CANDIDATE_EXTENSIONS.has(entry.fileExtension) &&
        !entry.filePath.includes("_preview"),
    )
    .sort((a, b) => byPath.compare(a.filePath, b.filePath));
  for (const extension of preferredExtensions) {
    const match = candidates.find((entry) => entry.fileExtension === extension);
    if (match) return match.filePath;
  }
  return candidates[0]?.filePath;
}

/** The extensions the chosen 3D application prefers for an asset's main file. */
export const preferredExtensionsFor = (dcc: string | undefined): string[] =>
  dcc === Dcc.UNREAL_ENGINE ? [AssetFileExtension.TIF, AssetFileExtension.HDR] : [AssetFileExtension.EXR];
