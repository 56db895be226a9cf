// Reads the build-time settings of the front end: config/build-settings.env when a developer has
// one, otherwise the committed example that points at the local fake services.
import { existsSync, readFileSync } from "node:fs";
import { resolve } from "node:path";

export const FRONT_END_SETTING_KEYS = [
  "CATALOG_API_BASE",
  "BASIC_AUTH",
  "IMAGES_BASE",
  "CLOUDFRONT_IMAGES_URL",
  "REVALIDATE_CATEGORIES",
  "REVALIDATE_ASSETS",
  "REVALIDATE_COLLECTIONS",
  "IDP_BASE",
  "IDP_REDIRECT_URL",
  "IDP_ORGANISATION_SCOPE",
  "DATA_KEY",
  "ANALYTICS_TOKEN",
  "ANALYTICS_API_HOST",
  "UPDATE_HOST",
  "UPDATE_CREDENTIAL",
  "SITE_BASE",
  "SUPPORT_BASE",
  "TRAINING_BASE",
  "MAKER_LEGAL_NAME",
] as const;

export type FrontEndSettings = Partial<Record<(typeof FRONT_END_SETTING_KEYS)[number], string>>;

export function parseEnvText(text: string): Record<string, string> {
  const values: Record<string, string> = {};
  for (const rawLine of text.split(/\r?\n/)) {
    const line = rawLine.trim();
    if (line === "" || line.startsWith("#")) continue;
    const equals = line.indexOf("=");
    if (equals <= 0) continue;
    let value = line.slice(equals + 1).trim();
    if (value.length >= 2 && (value[0] === '"' || value[0] === "'") && value.endsWith(value[0])) {
      value = value.slice(1, -1);
    }
    values[line.slice(0, equals).trim()] = value;
  }
  return values;
}

export function settingsFile(configDir: string): string {
  const own = resolve(configDir, "build-settings.env");
  return existsSync(own) ? own : resolve(configDir, "build-settings.example.env");
}

export function readFrontEndSettings(configDir: string): FrontEndSettings {
  const all = parseEnvText(readFileSync(settingsFile(configDir), "utf8"));
  const picked: FrontEndSettings = {};
  for (const key of FRONT_END_SETTING_KEYS) {
    if (all[key] !== undefined) picked[key] = all[key];
  }
  return picked;
}
