// A stand-in for the product-analytics service's ingestion endpoint: it accepts what the browser
// client sends (form field `data`, JSON or Base64 JSON, one record or a batch) and keeps it for tests.

export const ANALYTICS_PREFIX = "/analytics/";

function decodePayload(text) {
  try {
    return JSON.parse(text);
  } catch {
    return JSON.parse(Buffer.from(text, "base64").toString("utf8"));
  }
}

export function analyticsRecorder() {
  const records = [];
  return {
    records,
    /** Answers one request below ANALYTICS_PREFIX: `kind` is the path's first segment (track, engage...). */
    answer(method, path, query, bodyText) {
      if (method !== "POST" && method !== "GET") return { status: 405, body: { status: 0, error: "method" } };
      const kind = path.slice(ANALYTICS_PREFIX.length).split("/")[0];
      const data = method === "POST" ? new URLSearchParams(bodyText).get("data") : query.get("data");
      if (!kind || !data) return { status: 400, body: { status: 0, error: "no data" } };
      let payload;
      try {
        payload = decodePayload(data);
      } catch {
        return { status: 400, body: { status: 0, error: "data is not JSON" } };
      }
      for (const item of Array.isArray(payload) ? payload : [payload]) records.push({ kind, ...item });
      return { status: 200, body: { status: 1, error: null } };
    },
  };
}
