import type { ReactNode } from "react";
import { SearchIcon } from "@/ui/browseIcons";

export interface EmptyStateProps {
  isSearch?: boolean;
  title: string;
  body?: string;
  children?: ReactNode;
}

export function EmptyState({ isSearch = false, title, body, children }: EmptyStateProps) {
  return (
    <div className="flex flex-1 items-center justify-center py-16" data-testid="empty-state">
      <div className="flex w-[318px] flex-col items-center gap-6 text-center">
        {isSearch && (
          <div className="rounded-md border border-gray-800 p-3 text-gray-300">
            <SearchIcon />
          </div>
        )}
        <h2 className="text-body-lg font-semibold text-gray-0">{title}</h2>
        {body && <p className="text-body-sm text-gray-500">{body}</p>}
        {children}
      </div>
    </div>
  );
}
