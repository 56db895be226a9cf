// The signed-in customer's data (access token; a non-2xx status is a failure).
import { HttpStatus } from "@/vocabulary";
import { fetchWithin } from "./boundedFetch";
import { authHeader, catalogueBase, customersBase } from "./config";
import { readJsonOrNothing, ServiceError } from "./errors";
import { presentEntries, queryText, withQuery } from "./query";
import type { AssetIdMap, Customer, DownloadHistoryEntry, FavouriteEntry, SnapshotInfo } from "./records";

const customerPath = (userId: string) => `${customersBase()}/${encodeURIComponent(userId)}`;

/**
 * What the customer record request said: the record; a refusal of the token (401 or 403), the only
 * answer that says the session is over; or a failure that says nothing about the session (an
 * outage, a dropped connection, an unreadable body).
 */
export type CustomerCheck =
  { verdict: "found"; customer: Customer } | { verdict: "refused"; status: number } | { verdict: "failed" };

export async function checkCustomer(userId: string, token: string): Promise<CustomerCheck> {
  try {
    const response = await fetchWithin("customerRecord", customerPath(userId), { headers: authHeader(token) });
    if (!response.ok) {
      console.error("Error fetching customer", response.status);
      const refused = response.status === HttpStatus.Unauthorized || response.status === HttpStatus.Forbidden;
      return refused ? { verdict: "refused", status: response.status } : { verdict: "failed" };
    }
    return { verdict: "found", customer: (await response.json()) as Customer };
  } catch (error) {
    console.error("Error fetching customer", error);
    return { verdict: "failed" };
  }
}

export async function fetchCustomer(userId: string, token: string): Promise<Customer | undefined> {
  const check = await checkCustomer(userId, token);
  return check.verdict === "found" ? check.customer : undefined;
}

export const validateUser = (userId: string, token: string) => fetchCustomer(userId, token);

export async function fetchSnapshotInfo(token: string): Promise<SnapshotInfo | undefined> {
  try {
    const response = await fetchWithin("pageData", `${catalogueBase()}/snapshots`, { headers: authHeader(token) });
    if (!response.ok) {
      console.error("Error fetching snaphot", response.status);
      return undefined;
    }
    return (await response.json()) as SnapshotInfo;
  } catch (error) {
    console.error("Error fetching snaphot", error);
    return undefined;
  }
}

export async function requestDownloadLink(
  ownerId: string,
  assetCode: string,
  productCode: string,
  token: string,
): Promise<{ url?: string }> {
  const path = `${customerPath(ownerId)}/download-links?${queryText([
    ["assetCode", assetCode],
    ["productCode", productCode],
  ])}`;
  let response: Response;
  try {
    response = await fetchWithin("action", path, {
      method: "POST",
      headers: { ...authHeader(token), "Content-Type": "application/json" },
      body: "{}",
    });
  } catch (error) {
    throw new ServiceError(error instanceof Error ? error.message : String(error), 0, undefined, path);
  }
  const body = await readJsonOrNothing(response);
  if (!response.ok) throw new ServiceError(`Status ${response.status}`, response.status, body, path);
  return (body ?? {}) as { url?: string };
}

export type QueryParameters = Record<string, string | number | boolean | undefined | null> | URLSearchParams;

function parameterText(parameters: QueryParameters | undefined): string {
  if (!parameters) return "";
  if (parameters instanceof URLSearchParams) return parameters.toString();
  return queryText(presentEntries(parameters));
}

export async function fetchDownloadHistory(
  userId: string,
  token: string,
  parameters?: QueryParameters,
): Promise<DownloadHistoryEntry[] | undefined> {
  try {
    const query = parameterText(parameters);
    const path = `${customerPath(userId)}/download-links${query ? `?${query}` : ""}`;
    const response = await fetchWithin("pageData", path, { headers: authHeader(token) });
    if (!response.ok) {
      console.error("Error fetching download history:", `Status ${response.status}`);
      return undefined;
    }
    return (await response.json()) as DownloadHistoryEntry[];
  } catch (error) {
    console.error("Error fetching download history:", error);
    return undefined;
  }
}

function idMap(body: unknown): AssetIdMap {
  const map: AssetIdMap = {};
  if (!Array.isArray(body)) return map;
  for (const entry of body as Array<{ item?: { id?: unknown } }>) {
    const id = entry?.item?.id;
    if (id !== undefined && id !== null && !(String(id) in map)) map[String(id)] = 1;
  }
  return map;
}

async function fetchIdMap(
  path: string,
  token: string,
  size: number | string | undefined,
  resolved: boolean,
  errorText: string,
): Promise<AssetIdMap> {
  const entries: Array<[string, string]> = [["resolved", String(resolved)]];
  if (size !== undefined && size !== null && size !== "") entries.push(["size", String(size)]);
  try {
    const response = await fetchWithin("pageData", `${path}${withQuery(entries)}`, { headers: authHeader(token) });
    if (!response.ok) {
      console.error(errorText, `Status ${response.status}`);
      return {};
    }
    return idMap(await response.json());
  } catch (error) {
    console.error(errorText, error);
    return {};
  }
}

export const fetchDownloadHistoryMap = (userId: string, token: string, size?: number | string, resolved = false) =>
  fetchIdMap(`${customerPath(userId)}/download-links`, token, size, resolved, "Error fetching Download History");

const favouritesPath = (userId: string) => `${customerPath(userId)}/favourites`;

/** The favourites list; a failure is logged and reaches the caller, so a page can tell it from none. */
export async function readFavouritesList(
  userId: string,
  token: string,
  parameters?: QueryParameters,
): Promise<FavouriteEntry[]> {
  const query = parameterText(parameters);
  const path = `${favouritesPath(userId)}${query ? `?${query}` : ""}`;
  let response: Response;
  let body: unknown;
  try {
    response = await fetchWithin("pageData", path, { headers: authHeader(token), cache: "no-store" });
    if (response.ok) body = await response.json();
  } catch (error) {
    console.error("Error fetching favourites:", error);
    throw new ServiceError(error instanceof Error ? error.message : String(error), 0, undefined, path);
  }
  if (!response.ok) {
    console.error("Error fetching favourites: status", response.status);
    throw new ServiceError(`Status ${response.status}`, response.status, undefined, path);
  }
  return Array.isArray(body) ? (body as FavouriteEntry[]) : [];
}

/** The favourites list, or [] on any failure. */
export const fetchFavouritesList = (userId: string, token: string, parameters?: QueryParameters) =>
  readFavouritesList(userId, token, parameters).catch((): FavouriteEntry[] => []);

export const fetchFavouritesMap = (userId: string, token: string, size?: number | string, resolved = false) =>
  fetchIdMap(favouritesPath(userId), token, size, resolved, "Error fetching Favourites");

async function send(path: string, init: RequestInit): Promise<void> {
  let response: Response;
  try {
    response = await fetchWithin("action", path, init);
  } catch (error) {
    throw new ServiceError(error instanceof Error ? error.message : String(error), 0, undefined, path);
  }
  if (!response.ok) {
    throw new ServiceError(`Status ${response.status}`, response.status, await readJsonOrNothing(response), path);
  }
}

export const postFavourite = (userId: string, assetId: string, token: string) =>
  send(favouritesPath(userId), {
    method: "POST",
    headers: { ...authHeader(token), "Content-Type": "application/json" },
    body: JSON.stringify({ assetId }),
  });

export const deleteFavourite = (userId: string, assetId: string, token: string) =>
  send(`${favouritesPath(userId)}?${queryText([["assetId", assetId]])}`, {
    method: "DELETE",
    headers: authHeader(token),
  });
