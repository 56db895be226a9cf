import { emit } from "@/platform";
import type { Notification } from "./types";

/** Shows a notification: any part of the front end emits it and the notification stack shows it
 * (the stack gives it its id). */
export function notify(notification: Pick<Notification, "title" | "description" | "type">): void {
  emit("new-notification", notification).catch((error: unknown) =>
    console.error("Failed to emit new-notification", error),
  );
}

export const notifyCritical = (title: string, description: string) => notify({ title, description, type: "critical" });
