// The one road by which a dialog's preferences are saved: the library folders are settled first,
// then the record is written.
import {
  BaseDirectory,
  createSubfolders,
  errorText,
  manageSubfolders,
  resolveDirectory,
  saveUserPreferences,
  type Preferences,
} from "@/platform";

export const LIBRARY_FOLDER_NAME = "Quorvane";

export const defaultLibraryFolder = () => resolveDirectory(BaseDirectory.Document, LIBRARY_FOLDER_NAME);

/** The record with its library folder settled: the chosen one's root, or the default one created. */
async function settleLibraryFolder(
  record: Preferences,
  stored: Partial<Preferences> | undefined,
): Promise<Preferences> {
  const chosen = record.user_assets_path;
  if (chosen && chosen !== stored?.user_assets_path) {
    try {
      return { ...record, user_assets_path: await manageSubfolders(chosen) };
    } catch (error) {
      console.error("Error managing subfolders:", errorText(error));
      return record;
    }
  }
  if (!chosen) {
    try {
      const folder = await defaultLibraryFolder();
      await createSubfolders(folder);
      return { ...record, user_assets_path: folder };
    } catch (error) {
      console.error("Error creating subfolders:", errorText(error));
      return { ...record, user_assets_path: "" };
    }
  }
  return record;
}

export type SaveOutcome = { saved: Preferences } | { error: string };

export async function savePreferences(
  record: Preferences,
  stored: Partial<Preferences> | undefined,
): Promise<SaveOutcome> {
  console.log("Save preferences");
  const settled = await settleLibraryFolder(record, stored);
  try {
    await saveUserPreferences(settled);
  } catch (error) {
    console.error("Error saving preferences:", errorText(error));
    return { error: errorText(error) };
  }
  return { saved: settled };
}
