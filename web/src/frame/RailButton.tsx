import { useEffect, useRef, useState, type ReactNode } from "react";

/** 32 px icon button that shows its name after the pointer rests on it for 500 ms. */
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
      className={`relative z-10 flex h-8 min-w-8 items-center gap-2 rounded-md px-[7px] text-label-md whitespace-nowrap ${
        active ? "bg-gray-800 text-gray-0" : "text-gray-300 hover:bg-gray-850 hover:text-gray-0"
      } ${expanded ? "bg-gray-850 pr-3 shadow" : ""}`}
    >
      {icon}
      {expanded && <span>{name}</span>}
    </button>
  );
}
