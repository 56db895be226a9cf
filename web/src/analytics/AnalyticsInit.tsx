// Product analytics start-up; nothing is sent yet.
export function AnalyticsInit(_props: { token: string; debug?: boolean }) {
  return null;
}
