import { useLayoutEffect, useRef, useState } from "react";
import { Tooltip } from "./Tooltip";

/** One line cut with an ellipsis; the whole text shows in a tooltip when it does not fit. */
export function TruncatedText({ text, className = "" }: { text: string; className?: string }) {
  const ref = useRef<HTMLSpanElement>(null);
  const [cut, setCut] = useState(false);
  useLayoutEffect(() => {
    const element = ref.current;
    if (element) setCut(element.scrollWidth > element.clientWidth);
  }, [text]);
  return (
    <Tooltip content={text} disabled={!cut}>
      <span ref={ref} className={`block truncate ${className}`}>
        {text}
      </span>
    </Tooltip>
  );
}
