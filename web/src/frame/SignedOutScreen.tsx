import { useEffect, useRef, useState } from "react";
import { useLocation, useSearchParams } from "react-router";
import { useAuth } from "@/auth/AuthProvider";
import { NotificationStack, useNotifications } from "@/notifications/NotificationProvider";
import { PrimaryButton, SecondaryButton, IconButton } from "@/ui/Buttons";
import { CloseIcon } from "@/ui/icons";
import { Wordmark } from "./Logo";
import { openInBrowser, sitePage } from "@/services/externalPages";

export function SignedOutScreen() {
  const { startLogin } = useAuth();
  const { clearCriticalNotifications } = useNotifications();
  const [params] = useSearchParams();
  const [signingIn, setSigningIn] = useState(false);
  const loginComplete = params.has("loginComplete");

  useEffect(() => {
    if (loginComplete) setSigningIn(false);
  }, [loginComplete]);
  // A sign-in that fails after the browser handed back ends with a move to "/": the user may try again.
  // Only a move counts: at mount the effect would run after a click that came before it and undo it.
  const { key: locationKey } = useLocation();
  const shownAt = useRef(locationKey);
  useEffect(() => {
    if (shownAt.current === locationKey) return;
    shownAt.current = locationKey;
    setSigningIn(false);
  }, [locationKey]);

  const signIn = async () => {
    setSigningIn(true);
    clearCriticalNotifications();
    console.log("Signing in...");
    try {
      await startLogin();
    } catch (error) {
      console.error("Failed to start signin:", error);
      setSigningIn(false);
    }
  };

  return (
    <div className="flex min-h-screen w-full flex-col items-center justify-center bg-gray-950">
      <Wordmark className="mb-10" />
      <div className="flex flex-col gap-[11px]">
        <PrimaryButton size="lg" className="w-[250px]" disabled={signingIn} onClick={signIn}>
          Sign In
        </PrimaryButton>
        <SecondaryButton
          size="lg"
          className="w-[250px]"
          disabled={signingIn}
          onClick={() => openInBrowser(sitePage("/register"))}
        >
          Create Free Account
        </SecondaryButton>
      </div>
      {signingIn && (
        <div
          role="status"
          className="fixed bottom-[38px] left-1/2 flex w-[259px] -translate-x-1/2 items-center gap-2 rounded-md bg-gray-850 px-3 py-2 text-label-sm text-gray-100 shadow-lg"
        >
          <span className="flex-1">Signing in via your web browser.</span>
          <IconButton aria-label="Close" onClick={() => setSigningIn(false)}>
            <CloseIcon />
          </IconButton>
        </div>
      )}
      <NotificationStack top={16} />
    </div>
  );
}
