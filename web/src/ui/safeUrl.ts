// Addresses that come from the catalogue are used only when they are http(s): a javascript:,
// data: or file: address in a record must not become a link or a picture.
export function httpUrl(address: unknown): string | undefined {
  if (typeof address !== "string" || address === "") return undefined;
  try {
    const { protocol } = new URL(address);
    return protocol === "http:" || protocol === "https:" ? address : undefined;
  } catch {
    return undefined;
  }
}
