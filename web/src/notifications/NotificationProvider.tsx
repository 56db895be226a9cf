// The notification list: entries arrive as "new-notification" from any part of the front end and
// as the maker's notices with "application-update"; each stays until dismissed or cleared.
import { useCallback, useMemo, useRef, useState, type ReactNode } from "react";
import { getVersion, openExternal, useEvent } from "@/platform";
import { NotificationsContext, type NotificationsValue } from "./context";
import { readDismissedIds, rememberDismissed } from "./dismissed";
import { noticesToShow } from "./notices";
import type { Notification, NotificationId } from "./types";

export { useNotifications, type NotificationsValue } from "./context";
export { NotificationStack } from "./NotificationStack";
export type { Notification, NotificationType } from "./types";

const openInSystemBrowser = (url: string) => {
  openExternal(url).catch((error: unknown) => console.error("Failed to open link:", error));
};

export function NotificationProvider({ children }: { children?: ReactNode }) {
  const [notifications, setNotifications] = useState<Notification[]>([]);
  // The maker's notices arrive again after every sign-in; each is shown once per run.
  const noticesShown = useRef(new Set<NotificationId>());

  const addNotification = useCallback((notification: Notification) => {
    setNotifications((list) => [...list, notification]);
  }, []);
  const addStandardNotification = useCallback(
    (title: string, description: string) => addNotification({ id: Date.now(), title, description, type: "standard" }),
    [addNotification],
  );
  const addCriticalNotification = useCallback(
    (title: string, description: string) => addNotification({ id: Date.now(), title, description, type: "critical" }),
    [addNotification],
  );
  const removeNotification = useCallback((id: NotificationId, remember = false) => {
    setNotifications((list) => list.filter((entry) => entry.id !== id));
    if (remember) rememberDismissed(id);
  }, []);
  const clearCriticalNotifications = useCallback(() => {
    setNotifications((list) => list.filter((entry) => entry.type !== "critical"));
  }, []);
  const clearNotifications = useCallback(() => setNotifications([]), []);

  useEvent("new-notification", ({ payload }) => {
    if (!payload || typeof payload.title !== "string" || payload.title === "") return;
    const description = typeof payload.description === "string" ? payload.description : "";
    if (payload.type === "critical") addCriticalNotification(payload.title, description);
    else addStandardNotification(payload.title, description);
  });

  useEvent("clear-notifications", () => clearNotifications());

  useEvent("application-update", ({ payload }) => {
    void (async () => {
      try {
        const notices = payload?.notifications;
        if (!Array.isArray(notices) || notices.length === 0) return;
        const running = await getVersion();
        const shown = noticesToShow(notices, running, readDismissedIds(), openInSystemBrowser).filter((notice) => {
          if (noticesShown.current.has(notice.id)) return false;
          noticesShown.current.add(notice.id);
          return true;
        });
        setNotifications((list) => [...list, ...shown]);
      } catch (error) {
        console.error("Error creating application update notification", error);
      }
    })();
  });

  const value = useMemo<NotificationsValue>(
    () => ({
      notifications,
      addNotification,
      addStandardNotification,
      addCriticalNotification,
      removeNotification,
      clearCriticalNotifications,
      clearNotifications,
    }),
    [
      notifications,
      addNotification,
      addStandardNotification,
      addCriticalNotification,
      removeNotification,
      clearCriticalNotifications,
      clearNotifications,
    ],
  );
  return <NotificationsContext.Provider value={value}>{children}</NotificationsContext.Provider>;
}
