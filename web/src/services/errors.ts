/** A failed service call: the message and the HTTP status (0 when no response came back). */
export class ServiceError extends Error {
  readonly status: number;
  readonly body: unknown;
  readonly path: string | undefined;
  constructor(message: string, status: number, body?: unknown, path?: string) {
    super(message);
    this.name = "ServiceError";
    this.status = status;
    this.body = body;
    this.path = path;
  }
}

export async function readJsonOrNothing(response: Response): Promise<unknown> {
  try {
    return await response.json();
  } catch {
    return undefined;
  }
}
