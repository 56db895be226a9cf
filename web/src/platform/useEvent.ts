import { useLayoutEffect, useRef } from "react";
import { listen } from "./core";
import type { EventName, EventPayloads } from "./events";
import type { BridgeEvent } from "./types";

/** Listens to a native or page event while the calling component is mounted. */
export function useEvent<E extends EventName>(event: E, handler: (event: BridgeEvent<EventPayloads[E]>) => void): void {
  const latest = useRef(handler);
  latest.current = handler;
  // Registered while the tree is committed rather than after the first paint, so the listeners are
  // asked for as soon as the page has rendered and events sent right after load are not missed.
  useLayoutEffect(() => {
    let stop: (() => void) | undefined;
    let unmounted = false;
    // A bridge may deliver to the listener before its registration has resolved: an unmounted
    // component hears nothing, whenever the removal below catches up.
    listen(event, (e) => {
      if (!unmounted) latest.current(e);
    })
      .then((unlisten) => {
        if (unmounted) unlisten();
        else stop = unlisten;
      })
      .catch((error: unknown) => console.error(`Failed to listen to ${event}`, error));
    return () => {
      unmounted = true;
      stop?.();
    };
  }, [event]);
}
