import { useAuth } from "@/auth/AuthProvider";
import { emit } from "@/platform";
import { useStore } from "@/state/store";
import { IconButton } from "@/ui/Buttons";
import { HelpIcon, SettingsIcon, UserIcon } from "@/ui/icons";
import { DropUpMenu } from "./DropUpMenu";
import { openInBrowser, sitePage, supportPage, trainingPage } from "@/services/externalPages";

export function AccountMenu({ condensed = false }: { condensed?: boolean }) {
  const { startLogout } = useAuth();
  const signOut = () =>
    startLogout().catch((error: unknown) => {
      console.error("Failed to start signout", error);
    });
  return (
    <DropUpMenu
      label="Account"
      button={
        <>
          <UserIcon />
          {!condensed && <span>Account</span>}
        </>
      }
      entries={[
        { label: "My Account", onSelect: () => openInBrowser(sitePage("/customer-portal")), separatorAfter: true },
        { label: "Sign Out", onSelect: () => void signOut() },
      ]}
    />
  );
}

export function HelpMenu({ condensed = false }: { condensed?: boolean }) {
  const { state } = useStore();
  if (!state.user) return null;
  return (
    <DropUpMenu
      label="Help"
      button={
        <>
          <HelpIcon />
          {!condensed && <span>Help</span>}
        </>
      }
      entries={[
        { label: "Support", onSelect: () => openInBrowser(supportPage()), separatorAfter: true },
        { label: "Wrenfold Connectors", onSelect: () => openInBrowser(sitePage("/wrenfold-download")) },
        { label: "Resources", onSelect: () => openInBrowser(sitePage("/blog")) },
        { label: "Training", onSelect: () => openInBrowser(trainingPage("/collections")) },
      ]}
    />
  );
}

export function SettingsButton() {
  const { state } = useStore();
  return (
    <IconButton
      aria-label="Settings"
      onClick={() => {
        emit("open-preferences", state.preferences ?? null).catch((error: unknown) =>
          console.error("Failed to open settings", error),
        );
      }}
    >
      <SettingsIcon />
    </IconButton>
  );
}
