import type { ReactNode } from "react";
import { Link, useLocation } from "react-router";
import type { Customer } from "@/services";

export interface NavigationItem {
  id: string;
  name: string;
  icon?: ReactNode;
  path: string;
  params?: Array<{ name: string; value: string }>;
  userOnly?: boolean;
  filterAndSort?: boolean;
}

export function navigationHref(item: NavigationItem, search: string): string {
  if (!item.params?.length && !item.filterAndSort) return item.path;
  const query = new URLSearchParams();
  for (const param of item.params ?? []) query.set(param.name, param.value);
  if (item.filterAndSort) {
    const current = new URLSearchParams(search);
    for (const name of ["assetType", "sort"]) {
      const value = current.get(name);
      if (value) query.set(name, value);
    }
  }
  return `${item.path}?${query.toString()}`;
}

export function isNavigationItemActive(item: NavigationItem, pathname: string, search: string): boolean {
  if (item.path !== pathname) return false;
  const current = new URLSearchParams(search);
  return (item.params ?? []).every((param) => current.get(param.name) === param.value);
}

export const visibleItems = (items: readonly NavigationItem[], user: Customer | undefined) =>
  items.filter((item) => !item.userOnly || user);

export function NavigationList({
  navigationItems,
  user,
  onNavigate,
}: {
  navigationItems: readonly NavigationItem[];
  user?: Customer;
  onNavigate?: () => void;
}) {
  const location = useLocation();
  return (
    <ul className="flex flex-col gap-0.5">
      {visibleItems(navigationItems, user).map((item) => {
        const active = isNavigationItemActive(item, location.pathname, location.search);
        return (
          <li key={item.id}>
            <Link
              to={navigationHref(item, location.search)}
              onClick={onNavigate}
              aria-current={active ? "page" : undefined}
              className={`flex h-9 items-center gap-3 rounded px-2 text-label-md ${active ? "bg-gray-850 text-gray-0" : "text-gray-300 hover:bg-gray-850"}`}
            >
              {item.icon}
              {item.name}
            </Link>
          </li>
        );
      })}
    </ul>
  );
}
