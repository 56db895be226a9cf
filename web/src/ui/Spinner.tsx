export function Spinner({
  color = "currentColor",
  trackColor = "currentColor",
  size = 18,
}: {
  color?: string;
  trackColor?: string;
  size?: number;
}) {
  return (
    <svg
      role="status"
      aria-label="Loading"
      width={size}
      height={size}
      viewBox="0 0 18 18"
      className="animate-spin [animation-duration:1s]"
    >
      <circle cx="9" cy="9" r="7" fill="none" stroke={trackColor} strokeOpacity={0.1} strokeWidth={2} />
      <path d="M9 2a7 7 0 017 7" fill="none" stroke={color} strokeWidth={2} strokeLinecap="round" />
    </svg>
  );
}
