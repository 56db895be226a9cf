// Build-time settings of the front end (config/build-settings*.env, fixed when the bundle is built).
declare const __WF_SETTINGS__: Record<string, string | undefined>;

export interface Settings {
  catalogApiBase: string;
  basicAuth: string;
  /** Image host: a bare host name (served over https) or a whole base address. */
  imagesHost: string;
  revalidateCategories: number;
  revalidateAssets: number;
  revalidateCollections: number;
  idpBase: string;
  idpRedirectUrl: string;
  idpOrganisationScope: string;
  dataKey: string;
  analyticsToken: string;
  /** Base address the analytics client sends to; empty for the client's own default. */
  analyticsApiHost: string;
  updateHost: string;
  updateCredential: string;
  siteBase: string;
  supportBase: string;
  trainingBase: string;
  /** The maker's legal name, for the about dialog's notice. */
  makerLegalName: string;
}

const DEFAULT_CATALOG_API_BASE = "https://api.quorvane.com";
const DEFAULT_IMAGES_HOST = "images.quorvane.com";

function numberOr(text: string | undefined, fallback: number): number {
  if (text === undefined || text.trim() === "") return fallback;
  const value = Number(text);
  return Number.isFinite(value) ? value : fallback;
}

const trimSlash = (text: string) => text.replace(/\/+$/, "");

export function settingsFrom(raw: Record<string, string | undefined>): Settings {
  const siteBase = trimSlash(raw.SITE_BASE ?? "");
  return {
    catalogApiBase: trimSlash(raw.CATALOG_API_BASE || DEFAULT_CATALOG_API_BASE),
    basicAuth: raw.BASIC_AUTH ?? "",
    imagesHost: trimSlash(raw.CLOUDFRONT_IMAGES_URL || raw.IMAGES_BASE || DEFAULT_IMAGES_HOST),
    revalidateCategories: numberOr(raw.REVALIDATE_CATEGORIES, 1200),
    revalidateAssets: numberOr(raw.REVALIDATE_ASSETS, 900),
    revalidateCollections: numberOr(raw.REVALIDATE_COLLECTIONS, 900),
    idpBase: trimSlash(raw.IDP_BASE ?? ""),
    idpRedirectUrl: raw.IDP_REDIRECT_URL ?? "",
    idpOrganisationScope: raw.IDP_ORGANISATION_SCOPE ?? "",
    dataKey: raw.DATA_KEY ?? "",
    analyticsToken: raw.ANALYTICS_TOKEN ?? "",
    analyticsApiHost: trimSlash(raw.ANALYTICS_API_HOST ?? ""),
    updateHost: raw.UPDATE_HOST ?? "",
    updateCredential: raw.UPDATE_CREDENTIAL ?? "",
    siteBase,
    supportBase: trimSlash(raw.SUPPORT_BASE ?? siteBase),
    trainingBase: trimSlash(raw.TRAINING_BASE ?? `${siteBase}/training`),
    makerLegalName: raw.MAKER_LEGAL_NAME ?? "",
  };
}

let current: Settings | undefined;

declare global {
  interface Window {
    /** Set by the desktop shell's test hook (WRENFOLD_TEST_SETTINGS) before the page's scripts run. */
    __WRENFOLD_TEST_SETTINGS__?: Record<string, string>;
  }
}

function builtSettings(): Record<string, string | undefined> {
  const built = typeof __WF_SETTINGS__ === "undefined" ? {} : __WF_SETTINGS__;
  const forTest = typeof window === "undefined" ? undefined : window.__WRENFOLD_TEST_SETTINGS__;
  return forTest ? { ...built, ...forTest } : built;
}

/** The settings, read once on first use. */
export function settings(): Settings {
  current ??= settingsFrom(builtSettings());
  return current;
}

/** Replaces settings for a test; pass nothing to go back to the build-time values. */
export function overrideSettings(overrides?: Partial<Settings>): void {
  current = overrides ? { ...settingsFrom(builtSettings()), ...overrides } : undefined;
}
