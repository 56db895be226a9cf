import { useWindowWidth, WIDE_MIN_WIDTH } from "@/ui/useWindowWidth";
import { useNotifications } from "./context";
import { NotificationCard } from "./NotificationCard";

/** The stack's width for a window width: full width less 50 px below 400, then 333 and 408 px. */
export function stackWidth(windowWidth: number): number {
  if (windowWidth >= 700) return 408;
  if (windowWidth >= 400) return 333;
  return windowWidth - 50;
}

/**
 * The stack, fixed 16 px from the window's right edge at `top` (and `left`, when given) as the frame
 * places it. It ends at the window's bottom edge: a longer stack scrolls on its own, and the wheel
 * over it never scrolls the page behind.
 */
export function NotificationStack({ top, left }: { top: number; left?: number }) {
  const { notifications, removeNotification } = useNotifications();
  const windowWidth = useWindowWidth();
  if (notifications.length === 0) return null;
  const spacing = windowWidth >= WIDE_MIN_WIDTH ? 16 : 8;
  return (
    <div
      data-testid="notification-stack"
      className="fixed right-4 flex flex-col"
      style={{
        top,
        left,
        maxHeight: `calc(100vh - ${top}px)`,
        overflowY: "auto",
        overscrollBehavior: "contain",
        width: stackWidth(windowWidth),
        gap: spacing,
        padding: spacing,
      }}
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
