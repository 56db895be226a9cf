// Critical notifications of sign-in and session, shown by the notification stack.
import { emit } from "@/platform";

export const SIGN_IN_START_FAILED = "An error occurred during the sign-in process.  Please try again.";
export const SIGN_IN_FAILED = "An error occurred during the sign-in process. Please try again.";

export function notifyCritical(title: string, description: string): void {
  emit("new-notification", { title, description, type: "critical" }).catch((error: unknown) =>
    console.error("Failed to show notification", error),
  );
}
