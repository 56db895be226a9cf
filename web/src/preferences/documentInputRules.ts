import { useEffect } from "react";

const MIDDLE_BUTTON = 1;
const MIDDLE_BUTTON_MASK = 4;

/**
 * The web view's own context menu never shows, a middle click does nothing by itself, and a click
 * with Ctrl or Shift never opens a link in a new window. The front end's own menus still open.
 */
export function useDocumentInputRules() {
  useEffect(() => {
    const cancel = (event: Event) => event.preventDefault();
    const onAuxClick = (event: MouseEvent) => {
      if (event.button === MIDDLE_BUTTON || (event.buttons & MIDDLE_BUTTON_MASK) !== 0) event.preventDefault();
    };
    const onClick = (event: MouseEvent) => {
      if (event.ctrlKey || event.shiftKey) event.preventDefault();
    };
    document.addEventListener("contextmenu", cancel);
    document.addEventListener("auxclick", onAuxClick);
    document.addEventListener("click", onClick);
    return () => {
      document.removeEventListener("contextmenu", cancel);
      document.removeEventListener("auxclick", onAuxClick);
      document.removeEventListener("click", onClick);
    };
  }, []);
}
