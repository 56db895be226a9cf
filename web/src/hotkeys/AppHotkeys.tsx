// Global key bindings; none yet.
export function AppHotkeys() {
  return null;
}
