// Tags enter the index only as single lower-case words of plain letters, digits and "-".
const NOT_TAG_CHARACTER = /[^a-z0-9\-_ ]/g;
const MATERIAL_CODE = /^m[ac]\d{3}$/i;

export function normalizeTag(raw: unknown): string | undefined {
  if (typeof raw !== "string") return undefined;
  const text = raw.toLowerCase().trim().replace(NOT_TAG_CHARACTER, "");
  if (text.length <= 2 || text.includes(" ") || text.includes("_") || MATERIAL_CODE.test(text)) return undefined;
  return text;
}
