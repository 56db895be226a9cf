// The two views of the connection record: the sidebar's status box and the collapsed rail's button.
import { useEffect, useState } from "react";
import { emit } from "@/platform";
import { useStore } from "@/state/store";
import { LinkIcon } from "@/ui/icons";
import { BrokenLinkIcon } from "@/ui/transferIcons";
import { DCC_LABELS, type Dcc } from "@/vocabulary";
import { useConnection } from "./ConnectionProvider";

const labelOf = (dcc: string | undefined) => (dcc && Object.hasOwn(DCC_LABELS, dcc) ? DCC_LABELS[dcc as Dcc] : "");

function useOpenPreferences() {
  const preferences = useStore().state.preferences;
  return () => {
    emit("open-preferences", preferences ?? null).catch((error: unknown) =>
      console.error("Failed to emit open-preferences", error),
    );
  };
}

export function ConnectionStatus() {
  const { state, connect } = useConnection();
  const dcc = useStore().state.preferences?.dcc;
  const openPreferences = useOpenPreferences();
  const [label, setLabel] = useState(() => labelOf(dcc));
  // The label follows the application once one is chosen; clearing it keeps the last label.
  useEffect(() => {
    if (dcc) setLabel(labelOf(dcc));
  }, [dcc]);
  const shown = label || "3D Application";

  if (state.isConnected) {
    return (
      <button
        type="button"
        data-testid="connection-status"
        onClick={openPreferences}
        className="flex w-full items-center gap-2 rounded-md bg-green-700 p-3 text-label-md text-white"
      >
        <LinkIcon />
        <span>{shown}</span>
      </button>
    );
  }
  return (
    <div data-testid="connection-status" className="flex flex-col gap-2 rounded-md border border-gray-800 p-3">
      <div className="flex items-center gap-2">
        <span className="flex h-10 w-10 shrink-0 items-center justify-center rounded-md bg-yellow-600/20 text-yellow-400">
          <BrokenLinkIcon />
        </span>
        <span className="text-label-md text-yellow-400">{`${shown} is Disconnected`}</span>
      </div>
      <p className="text-body-xs text-gray-400">
        {dcc ? "Connect to enable asset sync." : "Please choose a 3D Application."}
      </p>
      {dcc ? (
        <button
          type="button"
          onClick={() => void connect()}
          disabled={state.isPending}
          className="h-8 rounded-md bg-gray-800 text-label-sm text-white hover:bg-gray-750 disabled:cursor-not-allowed disabled:text-gray-500"
        >
          {state.isPending ? "Connecting..." : "Connect"}
        </button>
      ) : (
        <button
          type="button"
          onClick={openPreferences}
          className="h-8 rounded-md border border-gray-700 text-label-sm text-gray-100 hover:bg-gray-850"
        >
          Open Settings
        </button>
      )}
    </div>
  );
}

export function ConnectionButton() {
  const { state, connect } = useConnection();
  const openPreferences = useOpenPreferences();
  if (state.isConnected) {
    return (
      <button
        type="button"
        aria-label="Connected"
        onClick={openPreferences}
        className="flex h-9 w-9 items-center justify-center rounded-md border border-green-600 text-green-400"
      >
        <LinkIcon />
      </button>
    );
  }
  return (
    <button
      type="button"
      aria-label="Connect"
      onClick={() => void connect()}
      disabled={state.isPending}
      className={`flex h-9 w-9 items-center justify-center rounded-md ${
        state.isPending ? "cursor-not-allowed text-white/10" : "text-yellow-400 hover:bg-gray-850"
      }`}
    >
      <BrokenLinkIcon />
    </button>
  );
}
