const COMBINING_DIACRITICAL_MARKS = /[\u0300-\u036f]/g;
const EM_OR_EN_DASH = /[\u2013\u2014]/g;

/** A search text as the "search" event reports it: lower case, single blanks, no accents, plain hyphens. */
export function normaliseSearchTerm(text: string): string {
  try {
    return text
      .toLocaleLowerCase()
      .trim()
      .replace(/\s+/g, " ")
      .normalize("NFD")
      .replace(COMBINING_DIACRITICAL_MARKS, "")
      .replace(EM_OR_EN_DASH, "-");
  } catch (error) {
    console.error("An error occurred while normalizing search term:", error);
    return text;
  }
}
