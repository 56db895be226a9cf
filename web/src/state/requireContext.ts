import { useContext, type Context } from "react";

/** Reads a provider's context, failing with "<accessor> must be used within a <provider>" outside it. */
export function requireContext<T>(
  context: Context<T | undefined>,
  accessor: string,
  provider: string,
  article = "a",
): T {
  const value = useContext(context);
  if (value === undefined) throw new Error(`${accessor} must be used within ${article} ${provider}`);
  return value;
}
