import { useWindowWidth, WIDE_MIN_WIDTH } from "@/ui/useWindowWidth";
import { useNotifications } from "./context";
import { NotificationCard } from "./NotificationCard";

/** The stack's width for a window width: full width less 50 px below 400, then 333 and 408 px. */
export function stackWidth(windowWidth: number): number {
  if (windowWidth >= 700) return 408;
  if (windowWidth >= 400) return 333;
  return windowWidth - 50;
}

export function NotificationStack({ className = "" }: { className?: string }) {
  const { notifications, removeNotification } = useNotifications();
  const windowWidth = useWindowWidth();
  if (notifications.length === 0) return null;
  const spacing = windowWidth >= WIDE_MIN_WIDTH ? 16 : 8;
  return (
    <div
      data-testid="notification-stack"
      className={`flex flex-col ${className}`}
      style={{ width: stackWidth(windowWidth), gap: spacing, padding: spacing }}
    >
      {notifications.map((notification, index) => (
        <NotificationCard
          key={`${String(notification.id)}-${index}`}
          {...notification}
          onDismiss={() => removeNotification(notification.id, notification.showOnce)}
        />
      ))}
    </div>
  );
}
