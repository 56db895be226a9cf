// The picture service's answer: pictures never change under their id, so a client may keep them
// for a year and ask again with the entity tag, which a picture it holds already answers with 304.
import { createHash } from "node:crypto";

export const IMAGE_CACHE_CONTROL = "public, max-age=31536000, immutable";

/** A strong entity tag of the picture's bytes. */
export function imageEtag(bytes) {
  return `"${createHash("sha256").update(bytes).digest("base64url").slice(0, 27)}"`;
}

/** True when an If-None-Match header names the tag (or "*"); weak tags compare weakly. */
export function matchesEtag(ifNoneMatch, etag) {
  if (!ifNoneMatch) return false;
  return ifNoneMatch
    .split(",")
    .map((tag) => tag.trim().replace(/^W\//, ""))
    .some((tag) => tag === "*" || tag === etag);
}

export function sendImage(request, response, bytes) {
  const etag = imageEtag(bytes);
  const headers = { "Cache-Control": IMAGE_CACHE_CONTROL, ETag: etag };
  if (matchesEtag(request.headers["if-none-match"], etag)) return response.writeHead(304, headers).end();
  response.writeHead(200, { ...headers, "Content-Type": "image/png", "Content-Length": bytes.length }).end(bytes);
}
