// The user's playlists; this first form is the inert value that usePlaylists gives outside it.
import type { ReactNode } from "react";

export function PlaylistProvider({ children }: { userId?: string; token?: string; children?: ReactNode }) {
  return <>{children}</>;
}

export function PlaylistsPanel(_props: { hideRoot?: boolean }) {
  return null;
}
