// Headings and empty-state sentences of the asset lists.

export const searchWords = (searchTerm: string) => searchTerm.replace(/,/g, " ");

/** The last "_"-separated segment of a category path prefix. */
export const categoryHeading = (prefix: string | undefined) => (prefix ? prefix.split("_").pop() : undefined);

export const BROWSE_BODY = "Browse curated collections or try a different search term.";
export const FILTER_BODY = "Looks like you have Filter & Sort enabled, try turning off the filters and search again.";

export function noResultsBody(query: { assetType?: unknown; searchTerm?: unknown }, apostrophe: "’" | "'"): string {
  if (query.assetType) return FILTER_BODY;
  if (typeof query.searchTerm === "string" && query.searchTerm)
    return `We couldn${apostrophe}t find any assets or collections matching "${searchWords(query.searchTerm)}".`;
  return BROWSE_BODY;
}
