// Ctrl+A/C/X/V handled by the front end for the whole document; they act on the search input only.
import { useEffect, type RefObject } from "react";
import { useClipboard } from "@/ui/useClipboard";

const KEYS = ["a", "c", "x", "v"];

function ignoredTarget(target: EventTarget | null) {
  return target instanceof HTMLTextAreaElement || target instanceof HTMLSelectElement;
}

export function useSearchClipboardKeys(input: RefObject<HTMLInputElement | null>, push: (text: string) => void) {
  const { copyText, pasteText } = useClipboard();
  useEffect(() => {
    const onKeyDown = (event: KeyboardEvent) => {
      const key = event.key.toLowerCase();
      if (!(event.ctrlKey || event.metaKey) || event.altKey || !KEYS.includes(key) || ignoredTarget(event.target))
        return;
      event.preventDefault();
      const field = input.current;
      if (!field || document.activeElement !== field) return;
      const start = field.selectionStart ?? field.value.length;
      const end = field.selectionEnd ?? start;
      const selected = field.value.slice(start, end);
      const replace = (insert: string) => {
        const next = field.value.slice(0, start) + insert + field.value.slice(end);
        push(next);
        const caret = start + insert.length;
        requestAnimationFrame(() => field.setSelectionRange(caret, caret));
      };
      if (key === "a") field.select();
      else if (key === "c") copyText(selected).catch((error: unknown) => console.error("Failed to copy text: ", error));
      else if (key === "x")
        copyText(selected)
          .then(() => replace(""))
          .catch((error: unknown) => console.error("Failed to cut text: ", error));
      else
        pasteText()
          .then((pasted) => replace(pasted))
          .catch((error: unknown) => console.error("Failed to paste text: ", error));
    };
    document.addEventListener("keydown", onKeyDown);
    return () => document.removeEventListener("keydown", onKeyDown);
  }, [input, push, copyText, pasteText]);
}
