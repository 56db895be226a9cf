// The dialogs' working copy of the preferences: how a loaded record, a chosen application and a
// port field change it.
import type { Preferences } from "@/platform";
import { Dcc, DCC_LABELS, DCC_ORDER, PORT_KEYS, PreferredImageType, RENDERERS_BY_DCC, type Option } from "@/vocabulary";

export type WorkingCopy = Partial<Preferences>;

export const isDcc = (value: unknown): value is Dcc =>
  typeof value === "string" && (DCC_ORDER as string[]).includes(value);

export const renderersOf = (dcc: unknown): readonly Option[] => (isDcc(dcc) ? RENDERERS_BY_DCC[dcc] : []);

/** Settings: the loaded record over the copy, with EXR standing in for an empty image type. */
export function overlayForSettings(copy: WorkingCopy, loaded: Preferences): WorkingCopy {
  return { ...copy, ...loaded, image_type: loaded.image_type || PreferredImageType.EXR };
}

/** First run: the loaded record over the copy; without an application, the first one and its renderer. */
export function overlayForInitialSetup(copy: WorkingCopy, loaded: Preferences): WorkingCopy {
  if (loaded.dcc) return { ...copy, ...loaded };
  const first = DCC_ORDER[0];
  return {
    ...copy,
    ...loaded,
    dcc: first,
    renderer: RENDERERS_BY_DCC[first][0]?.value ?? "",
    image_type: loaded.image_type || PreferredImageType.EXR,
  };
}

/** Choosing an application also picks its first renderer. */
export const withDcc = (copy: WorkingCopy, dcc: string): WorkingCopy => ({
  ...copy,
  dcc,
  renderer: renderersOf(dcc)[0]?.value ?? "",
});

export const MAX_PORT = 65535;

/** A port field's text as a port: anything but a whole number 0-65535 (an empty text too) is refused. */
export function parsePort(text: string): number | undefined {
  const trimmed = text.trim();
  if (!/^\d+$/.test(trimmed)) return undefined;
  const port = Number.parseInt(trimmed, 10);
  return port <= MAX_PORT ? port : undefined;
}

export const PORT_FIELD_HINT = "Enter a whole number from 0 to 65535.";

export interface PortRow {
  key: string;
  label: string;
  port: number;
}

/** One row per member of `ports`, in the applications' order; unknown keys first. */
export function portRows(ports: Record<string, number> | undefined): PortRow[] {
  const rank = (key: string) => (PORT_KEYS as string[]).indexOf(key);
  return Object.entries(ports ?? {})
    .sort(([a], [b]) => rank(a) - rank(b))
    .map(([key, port]) => {
      const dcc = DCC_ORDER.find((value) => value.toLowerCase() === key);
      return { key, label: dcc ? `${DCC_LABELS[dcc]} Port` : "3D Application label missing", port };
    });
}
