import { useLayoutEffect, useRef, type KeyboardEvent, type RefObject } from "react";
import { useClipboard } from "./useClipboard";

/**
 * The clipboard keys of a one-line text field, handled by the field itself through the clipboard
 * plug-in (the web view's own clipboard commands do not reach the system clipboard): mod+A selects
 * all, mod+C copies the selection, mod+X copies it and then removes it, mod+V replaces the selection
 * by the clipboard text and puts the caret after it. `onEdit` receives the field's new text.
 */
export function useFieldClipboardKeys(
  field: RefObject<HTMLInputElement | null>,
  onEdit: (text: string) => void,
  maxLength?: number,
) {
  const { copyText, pasteText } = useClipboard();
  const pendingCaret = useRef<number | null>(null);

  useLayoutEffect(() => {
    if (pendingCaret.current === null || !field.current) return;
    field.current.setSelectionRange(pendingCaret.current, pendingCaret.current);
    pendingCaret.current = null;
  });

  return async (event: KeyboardEvent<HTMLInputElement>) => {
    const input = field.current;
    if (!input || !(event.ctrlKey || event.metaKey) || event.altKey) return;
    const key = event.key.toLowerCase();
    if (!["a", "c", "x", "v"].includes(key)) return;
    event.preventDefault();
    const text = input.value;
    const start = input.selectionStart ?? text.length;
    const end = input.selectionEnd ?? start;
    const selected = text.slice(start, end);
    if (key === "a") {
      input.select();
    } else if (key === "c") {
      await copyText(selected);
    } else if (key === "x") {
      await copyText(selected);
      pendingCaret.current = start;
      onEdit(text.slice(0, start) + text.slice(end));
    } else {
      const room = maxLength === undefined ? Infinity : maxLength - (text.length - selected.length);
      // A one-line field holds no line breaks, and never more than its maximum length.
      const inserted = (await pasteText()).replace(/[\r\n]+/g, "").slice(0, Math.max(0, room));
      pendingCaret.current = start + inserted.length;
      onEdit(text.slice(0, start) + inserted + text.slice(end));
    }
  };
}
