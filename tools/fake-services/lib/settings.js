// The Basic credential the catalogue expects: the one the front end is built with.
import { existsSync, readFileSync } from "node:fs";
import { dirname, resolve } from "node:path";
import { fileURLToPath } from "node:url";

const configDir = resolve(dirname(fileURLToPath(import.meta.url)), "../../../config");

export function buildSetting(key) {
  for (const name of ["build-settings.env", "build-settings.example.env"]) {
    const file = resolve(configDir, name);
    if (!existsSync(file)) continue;
    for (const line of readFileSync(file, "utf8").split(/\r?\n/)) {
      const match = /^\s*([A-Z0-9_]+)\s*=\s*(.*)\s*$/.exec(line);
      if (match && match[1] === key) return match[2].replace(/^(["'])(.*)\1$/, "$2");
    }
    return undefined;
  }
  return undefined;
}
