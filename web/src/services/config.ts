import { settings } from "@/config/settings";

export const catalogueBase = () => `${settings().catalogApiBase}/asset-management-api/v1`;
export const customersBase = () => `${settings().catalogApiBase}/customers/v3/customers`;

export const basicAuthHeader = (): Record<string, string> => ({ Authorization: `Basic ${settings().basicAuth}` });

export const authHeader = (token?: string | null): Record<string, string> =>
  token ? { Authorization: `Bearer ${token}` } : basicAuthHeader();

export const jsonAuthHeaders = (token?: string | null): Record<string, string> => ({
  "Content-Type": "application/json",
  Authorization: `Bearer ${token ?? ""}`,
});

export const SERVER_ERROR_STATUSES: readonly number[] = [500, 501, 502, 503, 504, 505, 506, 507, 508, 510, 511];
