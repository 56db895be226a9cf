import type { Ports } from "@/platform";

export enum Dcc {
  CINEMA4D = "CINEMA4D",
  BLENDER = "BLENDER",
  HOUDINI = "HOUDINI",
  UNREAL_ENGINE = "UNREAL_ENGINE",
  SUBSTANCE_PAINTER = "SUBSTANCE_PAINTER",
}

export const DCC_LABELS: Readonly<Record<Dcc, string>> = {
  [Dcc.CINEMA4D]: "Cinema4D",
  [Dcc.BLENDER]: "Blender",
  [Dcc.HOUDINI]: "Houdini",
  [Dcc.UNREAL_ENGINE]: "Unreal Engine",
  [Dcc.SUBSTANCE_PAINTER]: "Substance Painter",
};

export const DCC_ORDER: readonly Dcc[] = [
  Dcc.CINEMA4D,
  Dcc.BLENDER,
  Dcc.HOUDINI,
  Dcc.UNREAL_ENGINE,
  Dcc.SUBSTANCE_PAINTER,
];

export interface Option {
  value: string;
  label: string;
}

export const DCC_OPTIONS: readonly Option[] = DCC_ORDER.map((value) => ({ value, label: DCC_LABELS[value] }));

export type PortKey = keyof Ports;

export const portKey = (dcc: Dcc): PortKey => dcc.toLowerCase() as PortKey;
export const portLabel = (dcc: Dcc): string => `${DCC_LABELS[dcc]} Port`;
export const PORT_KEYS: readonly PortKey[] = DCC_ORDER.map(portKey);

/** Applications whose HDRIs and light textures also offer "Send Asset". */
export const SEND_ASSET_DCCS: readonly Dcc[] = [Dcc.CINEMA4D, Dcc.BLENDER, Dcc.HOUDINI];

/** Render engines per application; the first entry is the default. */
export const RENDERERS_BY_DCC: Readonly<Record<Dcc, readonly Option[]>> = {
  [Dcc.CINEMA4D]: [{ value: "", label: "Automatic" }],
  [Dcc.BLENDER]: [{ value: "CYCLES", label: "Cycles" }],
  [Dcc.HOUDINI]: [
    { value: "KARMA", label: "Karma" },
    { value: "REDSHIFT", label: "Redshift" },
  ],
  [Dcc.UNREAL_ENGINE]: [{ value: "", label: "Automatic" }],
  [Dcc.SUBSTANCE_PAINTER]: [{ value: "", label: "Automatic" }],
};

export const defaultRenderer = (dcc: Dcc): string => RENDERERS_BY_DCC[dcc][0].value;
