import { fetchWithin } from "./boundedFetch";
import { customersBase, jsonAuthHeaders } from "./config";
import { ServiceError } from "./errors";
import { presentEntries, withQuery } from "./query";
import type { Playlist } from "./records";

const playlistsPath = (userId: string) => `${customersBase()}/${encodeURIComponent(userId)}/playlists`;
const playlistPath = (userId: string, playlistId: string) =>
  `${playlistsPath(userId)}/${encodeURIComponent(playlistId)}`;

async function call(url: string, init: RequestInit, failure: string): Promise<Response> {
  const response = await fetchWithin(init.method && init.method !== "GET" ? "action" : "pageData", url, init);
  if (!response.ok) throw new ServiceError(failure, response.status);
  return response;
}

export async function fetchPlaylists(userId: string, token: string): Promise<Playlist[]> {
  const response = await call(playlistsPath(userId), { headers: jsonAuthHeaders(token) }, "Failed to fetch playlists");
  return (await response.json()) as Playlist[];
}

export async function createPlaylist(userId: string, record: Playlist, token: string): Promise<Playlist> {
  const response = await call(
    playlistsPath(userId),
    { method: "POST", headers: jsonAuthHeaders(token), body: JSON.stringify(record) },
    "Failed to create playlist",
  );
  return (await response.json()) as Playlist;
}

export async function fetchPlaylist(
  userId: string,
  playlistId: string,
  token: string,
  query?: Record<string, unknown>,
): Promise<Playlist> {
  const response = await call(
    `${playlistPath(userId, playlistId)}${withQuery(presentEntries(query))}`,
    { headers: jsonAuthHeaders(token) },
    "Failed to fetch playlist",
  );
  return (await response.json()) as Playlist;
}

export async function updatePlaylist(
  userId: string,
  playlistId: string,
  record: Playlist,
  token: string,
): Promise<Playlist> {
  const response = await call(
    playlistPath(userId, playlistId),
    { method: "PUT", headers: jsonAuthHeaders(token), body: JSON.stringify(record) },
    "Failed to update playlist",
  );
  return (await response.json()) as Playlist;
}

export async function deletePlaylist(userId: string, playlistId: string, token: string): Promise<void> {
  await call(
    playlistPath(userId, playlistId),
    { method: "DELETE", headers: jsonAuthHeaders(token) },
    "Failed to delete playlist",
  );
}

export async function addAssetsToPlaylist(
  userId: string,
  playlistId: string,
  assetIds: string[],
  token: string,
): Promise<void> {
  await call(
    `${playlistPath(userId, playlistId)}/assets`,
    { method: "POST", headers: jsonAuthHeaders(token), body: JSON.stringify({ assets: assetIds }) },
    "Failed to add assets to playlist",
  );
}

export async function removeAssetFromPlaylist(
  userId: string,
  playlistId: string,
  assetId: string,
  token: string,
): Promise<void> {
  await call(
    `${playlistPath(userId, playlistId)}/assets/${encodeURIComponent(assetId)}`,
    { method: "DELETE", headers: jsonAuthHeaders(token) },
    "Failed to remove asset from playlist",
  );
}
