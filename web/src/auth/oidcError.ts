/** A failed sign-in step of the OpenID Connect client, with its code and description. */
export class OidcError extends Error {
  constructor(
    readonly code: string,
    readonly description: string,
  ) {
    super(`${code}: ${description}`);
    this.name = "OidcError";
  }
}
