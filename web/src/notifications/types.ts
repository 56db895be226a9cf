// The notification list's records and the notice records of "application-update".

export type NotificationType = "standard" | "critical" | "update";
export type NotificationId = number | string;

export interface NotificationAction {
  label: string;
  handler: () => void;
}

export interface Notification {
  id: NotificationId;
  title: string;
  description: string;
  type: NotificationType;
  notes?: string[];
  showOnce?: boolean;
  actions?: NotificationAction[];
}

export interface NoticeVersion {
  major: number;
  minor: number;
  patch: number;
}

/** One element of `notifications` in the payload of "application-update". */
export interface NoticeRecord {
  id: NotificationId;
  app?: string;
  wrenfoldversion?: NoticeVersion;
  title: string;
  message: string;
  releasenotes?: string[];
  links?: Array<{ name: string; url: string }>;
}
