// Picks the sign-in completion out of an opened-URL list ("deep-link://new-url").

export interface SignInCompletion {
  code: string;
  state: string;
}

const withoutQuery = (url: URL) => `${url.protocol}//${url.host}${url.pathname}`;

/**
 * The first "signin" URL of the list that carries a code and a state. URLs of other hosts are
 * skipped; an incomplete "signin" URL is logged and skipped; a URL that does not parse ends the
 * list (logged). Null when nothing is to be completed.
 */
export function signInCompletionOf(payload: unknown): SignInCompletion | null {
  try {
    if (!Array.isArray(payload)) throw new TypeError("the opened-URL payload is not a list");
    for (const entry of payload) {
      const url = new URL(entry as string);
      if (url.host !== "signin") continue;
      const code = url.searchParams.get("code");
      const state = url.searchParams.get("state");
      if (code && state) {
        console.log("Deep link received:", url.host, state);
        return { code, state };
      }
      console.log("Missing required parameters: code or state in", withoutQuery(url));
    }
  } catch (error) {
    console.error("Error processing deep link URLs:", error);
  }
  return null;
}
