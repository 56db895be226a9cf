// The two callback routes of sign-in and sign-out; each runs its action once per visit.
import { useEffect, useRef } from "react";
import { useSearchParams } from "react-router";
import { useAuth } from "./AuthProvider";

function CallbackMessage({ text }: { text: string }) {
  return (
    <div className="flex min-h-[60vh] w-full items-center justify-center text-display-sm font-semibold text-gray-300">
      {text}
    </div>
  );
}

export function LoginCallbackPage() {
  const { completeLogin } = useAuth();
  const [params] = useSearchParams();
  const done = useRef(false);
  const code = params.get("code");
  const state = params.get("state");

  useEffect(() => {
    if (done.current) return;
    done.current = true;
    console.log("Signing in....");
    console.log("auth params", state);
    if (code && state) void completeLogin(code, state);
  }, [code, state, completeLogin]);

  return <CallbackMessage text="Signing in..." />;
}

export function LogoutCallbackPage() {
  const { completeLogout } = useAuth();
  const done = useRef(false);

  useEffect(() => {
    if (done.current) return;
    done.current = true;
    console.log("Signing out...");
    void completeLogout();
  }, [completeLogout]);

  return <CallbackMessage text="Signing out..." />;
}
