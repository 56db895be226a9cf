import { useEffect, useRef, useState, type ReactNode } from "react";

/**
 * 32 px icon button of the rail that shows its name after the pointer rests on it for 500 ms. It is
 * held at the rail's left inset (where a centred 32 px button sits in the 50 px rail) rather than
 * centred, so that growing it with its name extends it rightwards from the icon.
 */
export function RailButton({
  name,
  icon,
  active = false,
  onClick,
}: {
  name: string;
  icon: ReactNode;
  active?: boolean;
  onClick?: () => void;
}) {
  const [expanded, setExpanded] = useState(false);
  const timer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  useEffect(() => () => clearTimeout(timer.current), []);
  return (
    <button
      type="button"
      aria-label={name}
      aria-pressed={active}
      onClick={onClick}
      onMouseEnter={() => {
        clearTimeout(timer.current);
        timer.current = setTimeout(() => setExpanded(true), 500);
      }}
      onMouseLeave={() => {
        clearTimeout(timer.current);
        setExpanded(false);
      }}
      className={`relative z-10 ml-[9px] flex h-8 min-w-8 items-center self-start gap-2 rounded-md px-[7px] text-label-md whitespace-nowrap ${
        active ? "bg-gray-800 text-gray-0" : "text-gray-300 hover:bg-gray-850 hover:text-gray-0"
      } ${expanded ? "bg-gray-850 pr-3 shadow" : ""}`}
    >
      {icon}
      {expanded && <span>{name}</span>}
    </button>
  );
}
