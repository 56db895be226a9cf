// Checks of a playlist name, in the order the name dialog tries them.

export const NAME_MAX_LENGTH = 64;

const ALPHANUMERIC = /^[A-Za-z0-9\s]+$/;

export const NAME_ERRORS = {
  alphanumeric: "Only letters, numbers and spaces are allowed.",
  duplicate: "A playlist with this name already exist.",
} as const;

/** The error text for a name, or "" when it passes (an empty name passes but cannot be saved). */
export function playlistNameError(name: string, isDuplicate: (trimmed: string) => boolean): string {
  const trimmed = name.trim();
  if (trimmed === "") return "";
  if (!ALPHANUMERIC.test(trimmed)) return NAME_ERRORS.alphanumeric;
  if (isDuplicate(trimmed)) return NAME_ERRORS.duplicate;
  return "";
}

export type NameDialogKind = "create" | "rename" | "delete";

export function canSubmitPlaylistName(
  kind: NameDialogKind,
  name: string,
  valid: boolean,
  currentName: string | undefined,
): boolean {
  if (kind === "delete") return true;
  const trimmed = name.trim();
  if (trimmed === "" || !valid) return false;
  return kind === "create" || trimmed !== currentName;
}
