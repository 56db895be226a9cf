import { useEffect } from "react";
import { useNavigate } from "react-router";
import { useAuth } from "@/auth/AuthProvider";

/** Sends a signed-out user to "/"; checks the session once per change of it when asked to. */
export function useSignedInPage(validate: boolean) {
  const auth = useAuth();
  const navigate = useNavigate();
  const { authn, validateSession } = auth;
  useEffect(() => {
    if (!authn) {
      navigate("/");
      return;
    }
    if (validate) void validateSession();
    // validateSession changes with the session itself; once per session is enough.
  }, [authn, validate, navigate]);
  return auth;
}
