// The faces that the download, copy and send controls share: the export's error, success and
// running faces, in a compact (tile) and a full (action bar) form, and the hover label.
import { useEffect, useRef, useState, type ReactNode, type SyntheticEvent } from "react";
import { Spinner } from "./Spinner";
import { AlertIcon, CheckCircleIcon, CopyIcon, SendIcon } from "./transferIcons";
import { CheckIcon } from "./icons";

export type ExportStatus = "error" | "complete" | "pending";

export function exportStatus(record: {
  exportError: string | null;
  exportComplete: boolean;
  exportPending: boolean;
}): ExportStatus | undefined {
  if (record.exportError) return "error";
  if (record.exportComplete) return "complete";
  if (record.exportPending) return "pending";
  return undefined;
}

export type Tone = "grey" | "green" | "yellow";
const TONES: Record<Tone, string> = {
  grey: "bg-gray-800 text-white hover:bg-gray-750",
  green: "bg-green-700 text-white hover:bg-green-600",
  yellow: "bg-yellow-600 text-white",
};

/** No click on a control reaches the tile under it (selection, details). */
export const stopHere = (event: SyntheticEvent) => event.stopPropagation();

interface ControlButtonProps {
  label: string;
  onClick?: () => void;
  children: ReactNode;
  className?: string;
  onMouseEnter?: (element: HTMLElement) => void;
  onMouseLeave?: () => void;
}

/** A control's button; without `onClick` it is inert. Clicks never reach the tile. */
function ControlButton({
  label,
  onClick,
  children,
  className,
  onMouseEnter,
  onMouseLeave,
}: ControlButtonProps & { className: string }) {
  return (
    <button
      type="button"
      aria-label={label}
      aria-disabled={!onClick}
      onClick={(event) => {
        stopHere(event);
        onClick?.();
      }}
      onDoubleClick={stopHere}
      onMouseEnter={(event) => onMouseEnter?.(event.currentTarget)}
      onMouseLeave={onMouseLeave}
      className={`inline-flex items-center justify-center rounded-md ${onClick ? "" : "cursor-default"} ${className}`}
    >
      {children}
    </button>
  );
}

/** The full form of the details panel's action bar. */
export const FullButton = ({ tone, className = "", ...props }: ControlButtonProps & { tone: Tone }) => (
  <ControlButton {...props} className={`h-9 min-w-9 gap-2 px-3 ${TONES[tone]} ${className}`} />
);

/** The compact form of the tiles. */
export const CompactButton = ({ className = "", ...props }: ControlButtonProps) => (
  <ControlButton
    {...props}
    className={`h-7 min-w-7 gap-1 px-1 text-label-sm ${props.onClick ? "text-gray-200 hover:bg-gray-800" : ""} ${className}`}
  />
);

/** The export's error, success or running face; `sendTone` gives the send controls their green. */
export function StatusFace({
  status,
  compact,
  fullTone,
  spinnerColor,
}: {
  status: ExportStatus;
  compact: boolean;
  fullTone: Tone;
  spinnerColor?: string;
}) {
  if (compact) {
    if (status === "error")
      return (
        <CompactButton label="Export failed" className="text-yellow-400">
          <AlertIcon />
        </CompactButton>
      );
    if (status === "complete")
      return (
        <CompactButton label="Export complete" className="text-green-400">
          <CheckCircleIcon />
        </CompactButton>
      );
    return (
      <CompactButton label="Exporting">
        <Spinner color={spinnerColor ?? "white"} trackColor="white" />
      </CompactButton>
    );
  }
  if (status === "error")
    return (
      <FullButton tone="yellow" label="Export failed">
        <AlertIcon />
      </FullButton>
    );
  if (status === "complete")
    return (
      <FullButton tone={fullTone} label="Export complete">
        <CheckIcon />
      </FullButton>
    );
  return (
    <FullButton tone={fullTone} label="Exporting">
      <Spinner color="white" trackColor="white" />
    </FullButton>
  );
}

export const HOVER_LABEL_DELAY_MS = 500;
const HOVER_LABEL_MIN_TILE_WIDTH = 90;

/**
 * The label that shows beside a compact control's icon after the pointer rested on it for 500 ms,
 * when the tile holding it (marked with data-asset-tile) is wide enough.
 */
export function useHoverLabel() {
  const [showLabel, setShowLabel] = useState(false);
  const timer = useRef<ReturnType<typeof setTimeout>>(undefined);
  useEffect(() => () => clearTimeout(timer.current), []);
  const hide = () => {
    clearTimeout(timer.current);
    setShowLabel(false);
  };
  return {
    showLabel,
    hide,
    onMouseEnter: (element: HTMLElement) => {
      clearTimeout(timer.current);
      const tile = element.closest<HTMLElement>("[data-asset-tile]") ?? element.parentElement;
      if ((tile?.getBoundingClientRect().width ?? 0) < HOVER_LABEL_MIN_TILE_WIDTH) return;
      timer.current = setTimeout(() => setShowLabel(true), HOVER_LABEL_DELAY_MS);
    },
  };
}

/** The ready face of a copy or send control: runs the export on a click. */
export function ExportReadyFace({
  kind,
  compact,
  onClick,
  className = "",
}: {
  kind: "copy" | "send";
  compact: boolean;
  onClick: () => void;
  className?: string;
}) {
  const { showLabel, hide, onMouseEnter } = useHoverLabel();
  const label = kind === "copy" ? "Copy" : "Send";
  const Icon = kind === "copy" ? CopyIcon : SendIcon;
  if (!compact)
    return (
      <FullButton tone={kind === "copy" ? "grey" : "green"} label={label} onClick={onClick} className={className}>
        <Icon />
      </FullButton>
    );
  return (
    <CompactButton
      label={label}
      onClick={() => {
        hide();
        onClick();
      }}
      onMouseEnter={onMouseEnter}
      onMouseLeave={hide}
      className={`${kind === "send" ? "hover:text-green-400" : ""} ${className}`}
    >
      <Icon />
      {showLabel && <span>{label}</span>}
    </CompactButton>
  );
}
