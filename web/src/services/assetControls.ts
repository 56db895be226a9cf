// Helpers of the download button, the asset tile and the favourite button: each fails with a
// ServiceError carrying its message and a status.
import {
  deleteFavourite,
  fetchDownloadHistoryMap,
  fetchFavouritesMap,
  postFavourite,
  requestDownloadLink,
} from "./customers";
import { ServiceError } from "./errors";
import type { AssetIdMap, Team } from "./records";

export async function getDownloadLink(
  assetCode: string | undefined,
  productCode: string | undefined,
  userId: string | undefined,
  token: string | undefined,
  team?: Team | null,
): Promise<{ url: string }> {
  const message = "Error creating download link";
  const owner = team?.id ? team.id : userId;
  if (!owner || !token || !assetCode || !productCode) throw new ServiceError(message, 401);
  let answer: { url?: string };
  try {
    answer = await requestDownloadLink(owner, assetCode, productCode, token);
  } catch (error) {
    const failure = error instanceof ServiceError ? error : undefined;
    const status = failure?.status || 500;
    const correlationId = (failure?.body as { correlationId?: unknown } | undefined)?.correlationId ?? "none";
    console.error(
      "Error Creating DownloadLink:",
      `User ID ${owner},`,
      `Correlation ID ${String(correlationId)},`,
      `Status ${status},`,
      `API Path ${failure?.path ?? "unknown"}`,
    );
    throw new ServiceError(message, status, failure?.body, failure?.path);
  }
  if (!answer?.url) throw new ServiceError(message, 404);
  return { url: answer.url };
}

export async function getDownloadHistoryMap(userId?: string, token?: string): Promise<AssetIdMap> {
  if (!userId || !token) throw new ServiceError("Error fetching download history map", 401);
  return fetchDownloadHistoryMap(userId, token, undefined, false);
}

export async function getFavouritesMap(userId?: string, token?: string): Promise<AssetIdMap> {
  if (!userId || !token) throw new ServiceError("Error fetching favourites map", 401);
  return fetchFavouritesMap(userId, token, undefined, false);
}

async function changeFavourite(
  change: (userId: string, assetId: string, token: string) => Promise<void>,
  message: string,
  assetId?: string,
  userId?: string,
  token?: string,
): Promise<Record<string, never>> {
  if (!assetId || !userId || !token) throw new ServiceError(message, 401);
  try {
    await change(userId, assetId, token);
  } catch (error) {
    const status = (error instanceof ServiceError && error.status) || 500;
    throw new ServiceError(message, status);
  }
  return {};
}

export const addFavouriteAsset = (assetId?: string, userId?: string, token?: string) =>
  changeFavourite(postFavourite, "Error adding favourite", assetId, userId, token);

export const removeFavouriteAsset = (assetId?: string, userId?: string, token?: string) =>
  changeFavourite(deleteFavourite, "Error removing favourite", assetId, userId, token);
