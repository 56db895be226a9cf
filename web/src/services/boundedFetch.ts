// Every request to a service ends in time: a service that takes the connection and never answers
// must not hold a screen (or the whole window, at start) for as long as the connection lives.

/**
 * How long each kind of request may take, its body included, before it counts as failed.
 * - customerRecord: the start-up check waits for it with nothing but "Loading..." on screen, and
 *   the frame follows it; a healthy service answers it well within a second.
 * - pageData: a screen shows "Loading..." meanwhile; pages of up to a few hundred records on a
 *   slow link still fit, and past it the screen shows its error view and the request cache retries.
 * - signIn: the token exchange and the key set, while the user waits after the browser handed
 *   the sign-in back; a failure ends in "Sign-in Error" and a new attempt.
 * - action: a change the user asked for (download link, favourite, playlist), which the service
 *   may take longer to carry out than a read.
 */
export const REQUEST_BOUNDS_MS = {
  customerRecord: 10_000,
  pageData: 20_000,
  signIn: 20_000,
  action: 30_000,
} as const;

export type RequestKind = keyof typeof REQUEST_BOUNDS_MS;

/** The failure of a request that got no whole answer within its bound. */
export class RequestTimeout extends Error {
  constructor(readonly boundMs: number) {
    super(`No answer within ${boundMs} ms`);
    this.name = "TimeoutError";
  }
}

/**
 * fetch with a bound on the whole exchange: the bound stays armed while the caller reads the body
 * (an abort fails the body read too), so a head that arrives in time followed by a body that never
 * does fails as well. A request that gets no head in time fails with a RequestTimeout, which the
 * callers treat as any failed connection; once the body is read the late abort changes nothing.
 */
export async function fetchWithin(kind: RequestKind, input: string, init: RequestInit = {}): Promise<Response> {
  const boundMs = REQUEST_BOUNDS_MS[kind];
  const controller = new AbortController();
  setTimeout(() => controller.abort(new RequestTimeout(boundMs)), boundMs);
  try {
    return await fetch(input, { ...init, signal: controller.signal });
  } catch (error) {
    // Engines differ in what an abort rejects with; the bound's own error says what happened.
    throw controller.signal.aborted ? new RequestTimeout(boundMs) : error;
  }
}
