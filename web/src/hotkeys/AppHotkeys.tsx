// The window's own key bindings: Ctrl+P opens the settings, Ctrl+Shift+Q signs out, Ctrl+Q quits.
// Modifiers must match exactly, and keys typed into a field keep their editing meaning.
import { useEffect } from "react";
import { emit, quitWrenfold } from "@/platform";

export type HotkeyAction = "open-preferences" | "user-sign-out" | "quit";

interface KeyPress {
  key: string;
  ctrlKey: boolean;
  shiftKey: boolean;
  altKey: boolean;
  metaKey: boolean;
}

export function hotkeyAction({ key, ctrlKey, shiftKey, altKey, metaKey }: KeyPress): HotkeyAction | null {
  if (!ctrlKey || altKey || metaKey) return null;
  const letter = key.toLowerCase();
  if (letter === "p" && !shiftKey) return "open-preferences";
  if (letter === "q") return shiftKey ? "user-sign-out" : "quit";
  return null;
}

export function isEditable(target: EventTarget | null): boolean {
  if (!(target instanceof HTMLElement)) return false;
  return (
    target instanceof HTMLInputElement ||
    target instanceof HTMLTextAreaElement ||
    target instanceof HTMLSelectElement ||
    target.isContentEditable ||
    target.closest('[contenteditable=""], [contenteditable="true"]') !== null
  );
}

function run(action: HotkeyAction) {
  const failed = (error: unknown) => console.error(`Failed to run ${action}:`, error);
  if (action === "quit") quitWrenfold().catch(failed);
  else emit(action).catch(failed);
}

export function AppHotkeys() {
  useEffect(() => {
    const onKeyDown = (event: KeyboardEvent) => {
      if (isEditable(event.target)) return;
      const action = hotkeyAction(event);
      if (!action) return;
      event.preventDefault();
      run(action);
    };
    document.addEventListener("keydown", onKeyDown);
    return () => document.removeEventListener("keydown", onKeyDown);
  }, []);
  return null;
}
