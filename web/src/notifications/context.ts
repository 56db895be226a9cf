import { createContext } from "react";
import { requireContext } from "@/state/requireContext";
import type { Notification, NotificationId } from "./types";

export interface NotificationsValue {
  notifications: Notification[];
  addNotification: (notification: Notification) => void;
  addStandardNotification: (title: string, description: string) => void;
  addCriticalNotification: (title: string, description: string) => void;
  /** Removes every entry with `id`; `remember` records it so that the notice never shows again. */
  removeNotification: (id: NotificationId, remember?: boolean) => void;
  clearCriticalNotifications: () => void;
  clearNotifications: () => void;
}

export const NotificationsContext = createContext<NotificationsValue | undefined>(undefined);

export const useNotifications = () => requireContext(NotificationsContext, "useNotifications", "NotificationProvider");
