import { emit, errorText, showInFileBrowser as revealInFileBrowser } from "@/platform";

/** Reveals a file in the system's file browser; a failure becomes a critical notification. */
export async function showInFileBrowser(path: string): Promise<void> {
  try {
    await revealInFileBrowser(path);
  } catch (error) {
    console.error("Error showing in file browser:", error);
    const [title, description = ""] = errorText(error).split("|");
    void emit("new-notification", { title, description, type: "critical" });
  }
}
