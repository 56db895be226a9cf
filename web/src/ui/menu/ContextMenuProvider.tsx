import {
  createContext,
  useCallback,
  useEffect,
  useLayoutEffect,
  useMemo,
  useRef,
  useState,
  type ReactNode,
} from "react";
import { createPortal } from "react-dom";
import { requireContext } from "@/state/requireContext";
import { placeMenu, placeSubmenu, type AnchorRect } from "./placement";
import { hasSubmenu, isLabelItem, type MenuItem, type OpenMenuOptions } from "./types";

interface ContextMenuValue {
  openMenu: (x: number, y: number, items: MenuItem[], options?: OpenMenuOptions) => void;
  closeMenu: () => void;
}

const ContextMenuContext = createContext<ContextMenuValue | undefined>(undefined);

export const useContextMenu = () => requireContext(ContextMenuContext, "useContextMenu", "ContextMenuProvider");

const viewport = () => ({
  innerWidth: window.innerWidth,
  innerHeight: window.innerHeight,
  scrollX: window.scrollX,
  scrollY: window.scrollY,
});

export function ContextMenuProvider({ children }: { children?: ReactNode }) {
  const [open, setOpen] = useState(false);
  const [position, setPosition] = useState({ x: 0, y: 0 });
  const [items, setItems] = useState<MenuItem[]>([]);
  const [fixed, setFixed] = useState(false);
  const [size, setSize] = useState({ width: 0, height: 0 });
  const [anchor, setAnchor] = useState<AnchorRect | null>(null);
  const [submenuItems, setSubmenuItems] = useState<MenuItem[] | null>(null);
  const [submenuPosition, setSubmenuPosition] = useState<{ x: number; y: number } | null>(null);
  const menuRef = useRef<HTMLDivElement>(null);
  const submenuRef = useRef<HTMLDivElement>(null);

  const openMenu = useCallback((x: number, y: number, next: MenuItem[], options?: OpenMenuOptions) => {
    setPosition({ x, y });
    setItems(next);
    setFixed(options?.fixed ?? false);
    setSubmenuItems(null);
    setSubmenuPosition(null);
    setOpen(true);
  }, []);

  const closeMenu = useCallback(() => {
    setOpen(false);
    setItems([]);
    setSubmenuItems(null);
    setSubmenuPosition(null);
  }, []);

  // Measured each time it opens (or its items change while open).
  useLayoutEffect(() => {
    if (!open || !menuRef.current) return;
    const rect = menuRef.current.getBoundingClientRect();
    setSize({ width: rect.width, height: rect.height });
  }, [open, items]);

  useLayoutEffect(() => {
    if (!submenuItems || !anchor || !submenuRef.current) return;
    const rect = submenuRef.current.getBoundingClientRect();
    setSubmenuPosition(placeSubmenu({ anchor, width: rect.width, height: rect.height, fixed, ...viewport() }));
  }, [submenuItems, anchor, fixed]);

  // Any button pressed outside both menus closes them.
  useEffect(() => {
    if (!open) return;
    const onPointerDown = (event: MouseEvent) => {
      const target = event.target as Node | null;
      if (menuRef.current?.contains(target) || submenuRef.current?.contains(target)) return;
      closeMenu();
    };
    document.addEventListener("mousedown", onPointerDown);
    return () => document.removeEventListener("mousedown", onPointerDown);
  }, [open, closeMenu]);

  const activate = (item: MenuItem) => {
    item.action?.();
    if (item.closeOnClick !== false) closeMenu();
  };

  const pointAt = (item: MenuItem, element: HTMLElement) => {
    if (hasSubmenu(item)) {
      const rect = element.getBoundingClientRect();
      setAnchor({ left: rect.left, right: rect.right, top: rect.top });
      setSubmenuItems(item.submenu);
      setSubmenuPosition(null);
    } else {
      setSubmenuItems(null);
      setSubmenuPosition(null);
    }
  };

  const place = open ? placeMenu({ ...position, ...size, fixed, ...viewport() }) : { top: 0, left: 0 };
  const strategy = fixed ? "fixed" : "absolute";

  // The two operations never change: opening the menu or pointing at a submenu re-renders no tile.
  const value = useMemo(() => ({ openMenu, closeMenu }), [openMenu, closeMenu]);
  return (
    <ContextMenuContext.Provider value={value}>
      {children}
      {open &&
        createPortal(
          <>
            <div data-testid="context-menu-layer" className="fixed inset-0 z-40" onClick={closeMenu} />
            <div
              ref={menuRef}
              role="menu"
              className="z-50 min-w-[178px] rounded-md border border-gray-800 bg-gray-900 py-1 shadow-lg"
              style={{ position: strategy, top: place.top, left: place.left }}
              onClick={(event) => event.stopPropagation()}
            >
              {items.map((item, index) => (
                <MenuRow key={index} item={item} onActivate={activate} onPoint={pointAt} showArrow={hasSubmenu(item)} />
              ))}
            </div>
            {submenuItems && (
              <div
                ref={submenuRef}
                role="menu"
                data-testid="context-submenu"
                className="thin-scrollbar z-[60] max-h-[200px] min-w-[178px] overflow-x-hidden overflow-y-auto rounded-md border border-gray-800 bg-gray-900 py-1 shadow-lg"
                style={{
                  position: strategy,
                  top: submenuPosition?.y ?? 0,
                  left: submenuPosition?.x ?? 0,
                  visibility: submenuPosition ? "visible" : "hidden",
                }}
                onClick={(event) => event.stopPropagation()}
              >
                {submenuItems.map((item, index) => (
                  // Submenus do not nest: a submenu field in here is ignored.
                  <MenuRow key={index} item={item} onActivate={activate} showArrow={false} />
                ))}
              </div>
            )}
          </>,
          // On the body, so document coordinates are not shifted by a positioned ancestor.
          document.body,
        )}
    </ContextMenuContext.Provider>
  );
}

function MenuRow({
  item,
  onActivate,
  onPoint,
  showArrow,
}: {
  item: MenuItem;
  onActivate: (item: MenuItem) => void;
  onPoint?: (item: MenuItem, element: HTMLElement) => void;
  showArrow: boolean;
}) {
  return (
    <div
      role="menuitem"
      className={
        isLabelItem(item)
          ? "flex cursor-pointer items-center gap-2 px-3 py-1.5 text-label-md text-gray-100 hover:bg-gray-800"
          : ""
      }
      onMouseEnter={(event) => onPoint?.(item, event.currentTarget)}
      onClick={(event) => {
        event.stopPropagation();
        onActivate(item);
      }}
    >
      {isLabelItem(item) ? (
        <>
          <span className="flex-1 truncate">{item.label}</span>
          {showArrow && <span aria-hidden>›</span>}
        </>
      ) : (
        item.content
      )}
    </div>
  );
}
