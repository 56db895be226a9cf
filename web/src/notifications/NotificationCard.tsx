import { IconButton } from "@/ui/Buttons";
import { CircleIcon, CloseIcon, DownloadIcon } from "@/ui/icons";
import type { Notification } from "./types";

const ICON_TILES = {
  update: "bg-blue-600 text-white",
  critical: "bg-yellow-400 text-gray-950",
  standard: "bg-gray-700 text-gray-100",
} as const;

export function NotificationCard({
  title,
  description,
  type,
  notes = [],
  actions = [],
  onDismiss,
}: Notification & { onDismiss: () => void }) {
  const Icon = type === "update" ? DownloadIcon : CircleIcon;
  const shownNotes = notes.filter((note) => note !== "");
  return (
    <div
      role="status"
      data-notification-type={type}
      className="rounded-lg border border-gray-800 bg-gray-900 p-3"
      style={{ boxShadow: "0px 10px 40px rgb(0 0 0 / 0.5)" }}
    >
      <div className="flex items-center gap-3">
        <span
          data-testid="notification-icon"
          className={`flex h-[34px] w-[34px] shrink-0 items-center justify-center rounded-md ${ICON_TILES[type] ?? ICON_TILES.standard}`}
        >
          <Icon />
        </span>
        <p className="flex-1 text-label-sm font-bold text-gray-0">{title}</p>
        <IconButton aria-label="Dismiss notification" onClick={onDismiss}>
          <CloseIcon />
        </IconButton>
      </div>
      {description && <p className="mt-2 text-body-xs text-gray-400">{description}</p>}
      {shownNotes.length > 0 && (
        <ul className="mt-2 list-disc pl-5 text-body-xs text-gray-300">
          {shownNotes.map((note, index) => (
            <li key={index}>{note}</li>
          ))}
        </ul>
      )}
      {actions.length > 0 && (
        <div className="mt-3 flex flex-wrap gap-2">
          {actions.map((action, index) => (
            <button
              key={index}
              type="button"
              className="h-7 rounded-md border border-gray-700 px-3 text-label-sm text-gray-100 hover:bg-gray-850"
              onClick={action.handler}
            >
              {action.label}
            </button>
          ))}
        </div>
      )}
    </div>
  );
}
