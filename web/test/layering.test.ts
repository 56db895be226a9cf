// @vitest-environment node
// The folders of src/ form layers: platform and services, then state, then ui, then the features,
// then pages and the frame. A folder imports only from its own layer or lower ones, and no two
// folders import each other: a module two features share moves down to where both can reach it.
import { readdirSync, readFileSync } from "node:fs";
import { dirname, join, relative, resolve } from "node:path";

const SRC = resolve(__dirname, "../src");
/** The files directly in src/ (the entry point and the route table) sit with the top layer. */
const ROOT = "(src)";

const LAYERS: ReadonlyArray<readonly string[]> = [
  ["platform", "services", "vocabulary", "config"],
  ["state"],
  ["ui"],
  [], // every folder not named elsewhere is a feature
  ["pages", "frame", "layout", ROOT],
];
const FEATURE_LAYER = 3;

function layerOf(folder: string): number {
  const named = LAYERS.findIndex((folders) => folders.includes(folder));
  return named === -1 ? FEATURE_LAYER : named;
}

/** The module texts that a file imports or re-exports, statically or dynamically. */
export function importedModules(text: string): string[] {
  const pattern =
    /\b(?:import|export)\b[^'"`;]*?\bfrom\s*["']([^"']+)["']|\bimport\s*\(\s*["']([^"']+)["']\s*\)|\bimport\s+["']([^"']+)["']/g;
  return [...text.matchAll(pattern)].map((match) => match[1] ?? match[2] ?? match[3]);
}

function sourceFiles(folder: string): string[] {
  return readdirSync(folder, { withFileTypes: true }).flatMap((entry) => {
    const path = join(folder, entry.name);
    if (entry.isDirectory()) return sourceFiles(path);
    return /\.tsx?$/.test(entry.name) ? [path] : [];
  });
}

const FOLDERS = new Set(
  readdirSync(SRC, { withFileTypes: true })
    .filter((entry) => entry.isDirectory())
    .map((entry) => entry.name),
);

/** The folder of src/ that a file or module path lies in (a bare "@/platform" is its folder's index). */
const topFolderOf = (path: string) => {
  const first = relative(SRC, path).split("/")[0];
  return FOLDERS.has(first) ? first : ROOT;
};

interface FolderImport {
  from: string;
  to: string;
  /** One file that makes the import, for the failure message. */
  file: string;
}

/** Every import from one top folder of src/ into another, once per pair of folders. */
function folderImports(): FolderImport[] {
  const seen = new Map<string, FolderImport>();
  for (const file of sourceFiles(SRC)) {
    for (const module of importedModules(readFileSync(file, "utf8"))) {
      let target: string;
      if (module.startsWith("@/")) target = join(SRC, module.slice(2));
      else if (module.startsWith(".")) target = resolve(dirname(file), module);
      else continue;
      const [from, to] = [topFolderOf(file), topFolderOf(target)];
      if (from !== to && !seen.has(`${from}>${to}`)) seen.set(`${from}>${to}`, { from, to, file: relative(SRC, file) });
    }
  }
  return [...seen.values()];
}

describe("import reader", () => {
  it.each([
    ['import { a } from "@/ui/Buttons";', ["@/ui/Buttons"]],
    ["import type { B } from './records';", ["./records"]],
    ['import {\n  a,\n  type B,\n} from "../platform";', ["../platform"]],
    ['export * from "./commands";\nexport { c } from "@/state/store";', ["./commands", "@/state/store"]],
    ['const Page = lazy(() => import("@/pages/NewPage"));', ["@/pages/NewPage"]],
    ['import "@/styles/globals.css";', ["@/styles/globals.css"]],
    ['const text = "not an import from here";', []],
  ])("reads %j", (text, modules) => {
    expect(importedModules(text)).toEqual(modules);
  });
});

describe("folder layers", () => {
  const imports = folderImports();

  it("sees the imports between folders", () => {
    expect(imports).toContainEqual(expect.objectContaining({ from: "pages", to: "grids" }));
    expect(imports).toContainEqual(expect.objectContaining({ from: ROOT, to: "pages" }));
  });

  it("has no two folders that import each other", () => {
    const pairs = imports
      .filter(({ from, to }) => from < to && imports.some((back) => back.from === to && back.to === from))
      .map(({ from, to }) => `${from} <-> ${to}`);
    expect(pairs).toEqual([]);
  });

  it("has no folder that imports from a higher layer", () => {
    const upward = imports
      .filter(({ from, to }) => layerOf(to) > layerOf(from))
      .map(({ from, to, file }) => `${from} -> ${to} (${file})`);
    expect(upward).toEqual([]);
  });
});
