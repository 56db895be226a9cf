export function LogoMark({ size = 28 }: { size?: number }) {
  return (
    <svg width={size} height={size} viewBox="0 0 32 32" aria-hidden>
      <rect width="32" height="32" rx="7" fill="rgb(36 36 36)" />
      <path d="M8 8h16L8 24z" fill="rgb(56 125 245)" />
      <path d="M24 8v16H8z" fill="rgb(22 93 250)" opacity="0.6" />
    </svg>
  );
}

export function Wordmark({ className = "" }: { className?: string }) {
  return (
    <div className={`flex items-center gap-3 ${className}`} aria-label="Wrenfold">
      <LogoMark size={40} />
      <span className="text-display-md font-semibold tracking-tight text-gray-0">Wrenfold</span>
    </div>
  );
}
