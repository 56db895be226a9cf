// Where a search goes: "/assets" with the search words and the kept filter and sort.

export const SEARCH_PATH = "/assets";
const KEPT = ["searchTerm", "assetType", "sort"];

export const termFromText = (text: string) => text.replace(/ /g, ",");
export const textFromTerm = (term: string | null) => (term ?? "").replace(/,/g, " ");

function target(query: URLSearchParams): string {
  const kept = new URLSearchParams([...query].filter(([name]) => KEPT.includes(name)));
  const text = kept.toString();
  return text ? `${SEARCH_PATH}?${text}` : SEARCH_PATH;
}

/** The route of a search for `text` from the current query. */
export function searchTarget(currentSearch: string, text: string): string {
  const query = new URLSearchParams(currentSearch);
  const term = termFromText(text);
  // A new term comes last; one already present keeps its place.
  if (term) query.set("searchTerm", term);
  else query.delete("searchTerm");
  return target(query);
}

export function clearTarget(currentSearch: string): string {
  const query = new URLSearchParams(currentSearch);
  query.delete("searchTerm");
  return target(query);
}

export const POPULAR_SEARCHES = ["Free", "Concrete", "Plastic", "Metal", "Wood", "Organic"];
