import { openExternal } from "@/platform";
import { settings } from "@/config/settings";

/** Opens a page in the system browser; fire-and-forget, a failure is not reported. */
export function openInBrowser(url: string): void {
  if (!url) return;
  openExternal(url).catch(() => undefined);
}

export const sitePage = (path: string) => `${settings().siteBase}${path}`;
export const supportPage = () => settings().supportBase;
export const trainingPage = (path: string) => `${settings().trainingBase}${path}`;
