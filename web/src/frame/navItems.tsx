import type { NavigationItem } from "@/navigation/NavigationList";
import { DownloadIcon, HeartIcon, SparkleIcon } from "@/ui/icons";

export const MAIN_NAV_ITEMS: readonly NavigationItem[] = [{ id: "new", name: "New", icon: <SparkleIcon />, path: "/" }];

export const USER_NAV_ITEMS: readonly NavigationItem[] = [
  {
    id: "favorites",
    name: "My Favorites",
    icon: <HeartIcon />,
    path: "/favorites",
    params: [{ name: "sort", value: "publishedAt,name" }],
    userOnly: true,
    filterAndSort: true,
  },
  {
    id: "downloads",
    name: "My Downloads",
    icon: <DownloadIcon />,
    path: "/downloaded",
    params: [{ name: "sort", value: "publishedAt,name" }],
    userOnly: true,
    filterAndSort: true,
  },
];
