// Query texts with RFC 3986 percent-encoding (a comma is %2C, a blank %20).

export function encodeRfc3986(value: string): string {
  return encodeURIComponent(value).replace(/[!'()*]/g, (c) => `%${c.charCodeAt(0).toString(16).toUpperCase()}`);
}

export type QueryEntries = ReadonlyArray<readonly [string, string]>;

export function queryText(entries: QueryEntries): string {
  return entries.map(([key, value]) => `${encodeRfc3986(key)}=${encodeRfc3986(value)}`).join("&");
}

/** Entries of a record whose values are present (empty texts included), as text. */
export function presentEntries(record: Record<string, unknown> | undefined | null): Array<[string, string]> {
  if (!record) return [];
  return Object.entries(record)
    .filter(([, value]) => value !== undefined && value !== null)
    .map(([key, value]) => [key, String(value)]);
}

/** "?" and the query, or nothing for an empty one. */
export const withQuery = (entries: QueryEntries) => (entries.length ? `?${queryText(entries)}` : "");
