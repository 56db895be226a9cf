// Renders the playlist provider inside the catalogue screens' providers on a memory router, against
// the fake services.
import { act, render } from "@testing-library/react";
import { useState, type ReactNode } from "react";
import { createMemoryRouter, RouterProvider } from "react-router";
import type { FakeServices } from "../../tools/fake-services/server.js";
import type { AuthValue } from "@/auth/AuthProvider";
import {
  PlaylistProvider,
  usePlaylistActions,
  usePlaylistDialog,
  usePlaylists,
  type PlaylistActions,
  type PlaylistDialog,
  type PlaylistList,
} from "@/playlists/PlaylistProvider";
import type { Playlist } from "@/services";
import { installObservers, Providers } from "./browseHarness";
import { signedInAuth } from "./session";

export const TOKEN = signedInAuth.accessToken;

export function signedIn(userId: string): AuthValue {
  const { authn } = signedInAuth;
  return { ...signedInAuth, authn: authn && { ...authn, idToken: { sub: userId } }, userId };
}

export type PlaylistsProbeValue = PlaylistList & PlaylistActions & PlaylistDialog;

/** The provider's list, operations and dialog together, as a component reads them. */
export const useEveryPlaylistContext = (): PlaylistsProbeValue => ({
  ...usePlaylists(),
  ...usePlaylistActions(),
  ...usePlaylistDialog(),
});

/** The values of the provider at the last render. */
export interface Probe {
  current: PlaylistsProbeValue;
}

function ProbeInto({ probe }: { probe: Probe }) {
  probe.current = useEveryPlaylistContext();
  return null;
}

interface Session {
  userId: string;
  token: string;
}

function Harness({
  initial,
  auth,
  control,
  probe,
  children,
}: {
  initial: Session;
  auth?: AuthValue;
  control: { set?: (session: Session) => void };
  probe: Probe;
  children?: ReactNode;
}) {
  const [session, setSession] = useState(initial);
  control.set = setSession;
  return (
    <Providers auth={auth ?? signedIn(session.userId)}>
      <PlaylistProvider userId={session.userId} token={session.token}>
        <ProbeInto probe={probe} />
        {children}
      </PlaylistProvider>
    </Providers>
  );
}

export function renderPlaylists(
  ui: ReactNode,
  {
    userId = "ann",
    token = TOKEN,
    route = "/",
    auth,
  }: { userId?: string; token?: string; route?: string; auth?: AuthValue } = {},
) {
  installObservers();
  const probe = { current: undefined } as unknown as Probe;
  const control: { set?: (session: Session) => void } = {};
  const router = createMemoryRouter(
    [
      {
        path: "*",
        element: (
          <Harness initial={{ userId, token }} auth={auth} control={control} probe={probe}>
            {ui}
          </Harness>
        ),
      },
    ],
    { initialEntries: [route] },
  );
  const result = render(<RouterProvider router={router} />);
  return {
    ...result,
    probe,
    router,
    where: () => `${router.state.location.pathname}${router.state.location.search}`,
    /** Changes the signed-in user and token, as sign-in or sign-out does. */
    switchUser: (session: Session) => act(() => control.set?.(session)),
  };
}

/** Calls the fake customer service directly, as another client of the same account would. */
export function customerApi(services: FakeServices, userId: string) {
  const base = `${services.url}/api/customers/v3/customers/${userId}/playlists`;
  const call = async (method: string, path: string, body?: unknown) => {
    const response = await fetch(`${base}${path}`, {
      method,
      headers: { Authorization: `Bearer ${TOKEN}`, "Content-Type": "application/json" },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const text = await response.text();
    return text ? JSON.parse(text) : undefined;
  };
  return {
    create: (record: Partial<Playlist>) => call("POST", "", { version: 0, ...record }) as Promise<Playlist>,
    add: (id: string, assets: string[]) => call("POST", `/${id}/assets`, { assets }),
    list: () => call("GET", "") as Promise<Playlist[]>,
    one: (id: string) => call("GET", `/${id}?resolved=true`) as Promise<Playlist>,
  };
}
