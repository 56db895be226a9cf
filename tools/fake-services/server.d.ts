// Types for the tests that start the services in-process.
export interface Fault {
  method?: string;
  path?: string;
  status?: number;
  body?: unknown;
  raw?: string;
  drop?: boolean;
  times?: number;
}

export interface RecordedRequest {
  method: string;
  path: string;
  query: string;
  authScheme: string;
  headers: Record<string, string | string[] | undefined>;
  body: string;
}

export interface AnalyticsRecord {
  kind: string;
  event?: string;
  properties?: Record<string, unknown>;
  [field: string]: unknown;
}

export interface FakeServices {
  url: string;
  port: number;
  data: {
    assets: Array<Record<string, unknown>>;
    categories: Array<Record<string, unknown>>;
    collections: Array<Record<string, unknown>>;
  };
  requests: RecordedRequest[];
  /** What the analytics client sent: `kind` is the endpoint ("track", "engage"...), then its record. */
  analytics: AnalyticsRecord[];
  /** Breaks the identity provider in one way (IDENTITY_FAULTS of lib/identityProvider.js); null mends it. */
  setIdentityFault(name: string | null): void;
  /** An access token the customer record accepts, as after a sign-in. */
  issueAccessToken(): string;
  addFault(fault: Fault): void;
  /** Archives are then sent part-way (half, then three quarters 300 ms later) until released. */
  holdArchives(): void;
  releaseArchives(): void;
  clearFaults(): void;
  close(): Promise<void>;
}

export function startFakeServices(options?: {
  port?: number;
  basicAuth?: string;
  allowOrigins?: string[];
  quiet?: boolean;
  /** Serve a generated snapshot of this many assets instead of the demo catalogue's. */
  snapshotAssets?: number;
}): Promise<FakeServices>;
