const RADIUS = 7;
const CIRCUMFERENCE = 2 * Math.PI * RADIUS;
const ANIMATED_FROM = 5;

/** An 18 px ring whose arc runs clockwise from the top over `progress` percent. */
export function ProgressRing({
  progress,
  color = "white",
  trackColor = "white",
}: {
  progress: number;
  color?: string;
  trackColor?: string;
}) {
  const clamped = Math.min(100, Math.max(0, progress));
  return (
    <svg
      role="progressbar"
      aria-valuenow={clamped}
      aria-valuemin={0}
      aria-valuemax={100}
      width={18}
      height={18}
      viewBox="0 0 18 18"
    >
      <circle cx="9" cy="9" r={RADIUS} fill="none" stroke={trackColor} strokeOpacity={0.1} strokeWidth={2} />
      <circle
        cx="9"
        cy="9"
        r={RADIUS}
        fill="none"
        stroke={color}
        strokeWidth={2}
        strokeDasharray={CIRCUMFERENCE}
        strokeDashoffset={CIRCUMFERENCE * (1 - clamped / 100)}
        transform="rotate(-90 9 9)"
        style={{ transition: clamped >= ANIMATED_FROM ? "stroke-dashoffset 0.5s ease-out" : "none" }}
      />
    </svg>
  );
}
