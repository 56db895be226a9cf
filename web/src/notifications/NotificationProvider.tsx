// Notification list; this first form keeps none. The notifications issue replaces it.
import { createContext, useMemo, type ReactNode } from "react";
import { requireContext } from "@/state/requireContext";

export interface Notification {
  title: string;
  description: string;
  type: "standard" | "critical" | "update";
}

export interface NotificationsValue {
  notifications: Notification[];
  clearNotifications: () => void;
  clearCriticalNotifications: () => void;
}

const NotificationsContext = createContext<NotificationsValue | undefined>(undefined);

export function NotificationProvider({ children }: { children?: ReactNode }) {
  const value = useMemo<NotificationsValue>(
    () => ({ notifications: [], clearNotifications: () => undefined, clearCriticalNotifications: () => undefined }),
    [],
  );
  return <NotificationsContext.Provider value={value}>{children}</NotificationsContext.Provider>;
}

export const useNotifications = () => requireContext(NotificationsContext, "useNotifications", "NotificationProvider");

export function NotificationStack(_props: { className?: string }) {
  return null;
}
