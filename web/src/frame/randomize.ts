/** "/assets/random?seed=…" keeping the current type filter and sort order. */
export function randomizeTarget(search: string, random: number = Math.random()): string {
  const current = new URLSearchParams(search);
  const query = new URLSearchParams();
  query.set("seed", random.toString(36).replace(/^0\./, ""));
  for (const name of ["assetType", "sort"]) {
    const value = current.get(name);
    if (value) query.set(name, value);
  }
  return `/assets/random?${query.toString()}`;
}
