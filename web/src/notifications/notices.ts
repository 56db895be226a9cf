// Turns the maker's notices into update notifications: the dismissed ones and those about a
// version that is not newer than the running one are left out.
import type { Notification, NoticeRecord, NoticeVersion, NotificationId } from "./types";

const piecesOf = (text: string) => text.split(".").map((piece) => (piece.trim() === "" ? NaN : Number(piece)));

/** Whether the notice's version is greater than the running one, piece by piece. */
export function isNewerVersion(version: NoticeVersion, running: string): boolean {
  const notice = piecesOf(`${version.major}.${version.minor}.${version.patch}`);
  const current = piecesOf(running);
  for (let position = 0; position < 3; position++) {
    const a = notice[position];
    const b = current[position];
    // A missing or unreadable piece decides nothing; the next one is compared.
    if (a === undefined || b === undefined || Number.isNaN(a) || Number.isNaN(b)) continue;
    if (a > b) return true;
    if (a < b) return false;
  }
  return false;
}

const isRecord = (value: unknown): value is Record<string, unknown> =>
  typeof value === "object" && value !== null && !Array.isArray(value);

/** Only web addresses leave the window; anything else would start another program. */
export function isWebUrl(url: unknown): url is string {
  if (typeof url !== "string") return false;
  try {
    const parsed = new URL(url);
    return parsed.protocol === "http:" || parsed.protocol === "https:";
  } catch {
    return false;
  }
}

function isShown(notice: NoticeRecord, running: string, dismissed: NotificationId[]): boolean {
  if (dismissed.includes(notice.id)) return false;
  const forThisApp = typeof notice.app === "string" && notice.app.toLowerCase() === "wrenfold";
  if (forThisApp && isRecord(notice.wrenfoldversion) && running !== "")
    return isNewerVersion(notice.wrenfoldversion, running);
  return true;
}

export function noticeToNotification(notice: NoticeRecord, openUrl: (url: string) => void): Notification {
  const links = Array.isArray(notice.links) ? notice.links : [];
  return {
    id: notice.id,
    title: notice.title,
    description: notice.message,
    type: "update",
    notes: Array.isArray(notice.releasenotes) ? notice.releasenotes : [],
    showOnce: true,
    actions: links.filter(isRecord).map((link) => ({
      label: String(link.name ?? ""),
      handler: () => {
        if (isWebUrl(link.url)) openUrl(link.url);
        else console.error("Refusing to open a notice link that is not a web address:", link.url);
      },
    })),
  };
}

/** The notices of one "application-update" payload that are to be shown, in list order. */
export function noticesToShow(
  notices: unknown[],
  running: string,
  dismissed: NotificationId[],
  openUrl: (url: string) => void,
): Notification[] {
  return notices
    .filter((notice): notice is NoticeRecord => isRecord(notice) && "id" in notice)
    .filter((notice) => isShown(notice, running, dismissed))
    .map((notice) => noticeToNotification(notice, openUrl));
}
