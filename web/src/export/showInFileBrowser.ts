import { errorText, showInFileBrowser as showInFileBrowserCommand } from "@/platform";
import { notifyCritical } from "@/notifications/notify";

/** Reveals a file in the system's file browser; the native "title|description" failure becomes a notice. */
export async function showInFileBrowser(path: string): Promise<void> {
  try {
    await showInFileBrowserCommand(path);
  } catch (error) {
    console.error("Error showing in file browser:", error);
    const text = errorText(error);
    const bar = text.indexOf("|");
    notifyCritical(bar < 0 ? text : text.slice(0, bar), bar < 0 ? "" : text.slice(bar + 1));
  }
}
