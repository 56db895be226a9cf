import { useNavigate } from "react-router";
import { FilterToggle } from "@/filters/FilterToggle";
import { IconButton, RandomizeButton } from "@/ui/Buttons";
import { BackIcon, ForwardIcon, SidebarClosedIcon, SidebarOpenIcon } from "@/ui/icons";

export interface HeaderBarProps {
  wide: boolean;
  sidebarOpen: boolean;
  onToggleSidebar: () => void;
  isFilterBarOpen: boolean;
  onToggleFilterBar: () => void;
  onRandomize: () => void;
}

export function HeaderBar({
  wide,
  sidebarOpen,
  onToggleSidebar,
  isFilterBarOpen,
  onToggleFilterBar,
  onRandomize,
}: HeaderBarProps) {
  const navigate = useNavigate();
  return (
    <div className={`flex h-14 shrink-0 items-center gap-1 px-2 ${wide ? "w-[240px]" : "w-full"}`}>
      <IconButton aria-label="Back" onClick={() => navigate(-1)}>
        <BackIcon />
      </IconButton>
      <IconButton aria-label="Forward" onClick={() => navigate(1)}>
        <ForwardIcon />
      </IconButton>
      <div className="ml-auto flex items-center gap-2">
        {wide ? (
          <IconButton aria-label={sidebarOpen ? "Collapse sidebar" : "Expand sidebar"} onClick={onToggleSidebar}>
            {sidebarOpen ? <SidebarOpenIcon /> : <SidebarClosedIcon />}
          </IconButton>
        ) : (
          <>
            <RandomizeButton onClick={onRandomize} />
            <FilterToggle isOpen={isFilterBarOpen} onToggle={onToggleFilterBar} />
          </>
        )}
      </div>
    </div>
  );
}
