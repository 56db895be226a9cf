// Types for the tests that start the services in-process.
export interface Fault {
  method?: string;
  path?: string;
  status?: number;
  body?: unknown;
  raw?: string;
  drop?: boolean;
  /** Accept the request and never answer it. */
  hang?: boolean;
  /** The usual answer, its body sent this many ms after its head. */
  slowMs?: number;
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
  /** The https update endpoint beside the site. */
  updates: UpdateService;
  /** What the analytics client sent: `kind` is the endpoint ("track", "engage"...), then its record. */
  analytics: AnalyticsRecord[];
  /** Breaks the identity provider in one way (IDENTITY_FAULTS of lib/identityProvider.js); null mends it. */
  setIdentityFault(name: string | null): void;
  /** An access token the customer record accepts, as after a sign-in of `sub` (demo-user-1 unless given). */
  issueAccessToken(sub?: string): string;
  /** Makes the following sign-ins those of `sub` ("demo-user-1" or "demo-user-2"). */
  setSigningInUser(sub: string): void;
  addFault(fault: Fault): void;
  /** Archives are then sent part-way (half, then three quarters 300 ms later) until released. */
  holdArchives(): void;
  releaseArchives(): void;
  clearFaults(): void;
  close(): Promise<void>;
}

export interface UpdateRelease {
  version: string;
  notes?: string;
  /** The program the package holds. */
  program: Buffer;
  /** Serve a package or trusted comment that no longer matches its signature. */
  corrupt?: "package" | "comment";
  /** Served as the manifest instead of the built one. */
  manifest?: string;
}

export interface UpdateService {
  url: string;
  port: number;
  requests: Array<{ method: string; path: string; authorized: boolean; withCredential: boolean }>;
  publish(release: UpdateRelease | null): void;
  close(): Promise<void>;
}

export function startFakeServices(options?: {
  port?: number;
  updatePort?: number;
  updateCredential?: string;
  basicAuth?: string;
  allowOrigins?: string[];
  quiet?: boolean;
  /** Serve a generated snapshot of this many assets instead of the demo catalogue's. */
  snapshotAssets?: number;
  /** Fill the demo catalogue up to this many assets with published sample materials. */
  catalogueAssets?: number;
}): Promise<FakeServices>;
