import type { SWRConfiguration } from "swr";
import { DEDUPING_INTERVAL_MS, RequestCache } from "@/state/requestCache";

/**
 * Settings of the shared request cache: no new request when the window regains focus, identical
 * keys answered from the cache for 300000 ms, and failed requests retried in the background
 * without limit after 5 s times a random factor of 0.5-1.5, doubling up to 256 times.
 */
export const requestCacheOptions: SWRConfiguration = {
  provider: () => new RequestCache(),
  revalidateOnFocus: false,
  dedupingInterval: DEDUPING_INTERVAL_MS,
  errorRetryInterval: 5000,
  errorRetryCount: undefined,
};
