// Observer of the restart test (WRENFOLD_TEST_SCRIPT): signed out at start, it signs in through
// "Sign In" and reports "RESTART session stored". Signed in at start (the session and preferences
// stored by the first run), it checks every state of the page that could be painted, from before
// the frame's first drawing on: the sidebar must never be drawn without the customer's items, nor
// the connection panel as though no 3D application were chosen. It reports "RESTART settled" with
// any wrong state it saw.
(() => {
  const log = (line) => console.log(`RESTART ${line}`);
  const text = (element) => (element?.textContent ?? "").trim();
  const button = (name) => [...document.querySelectorAll("button")].find((b) => text(b) === name);
  const stored = () => localStorage.getItem("zqvsession") !== null;
  const sidebar = () => document.querySelector('nav[aria-label="Sidebar"]');
  const status = () => document.querySelector('[data-testid="connection-status"]');
  const link = (name) => [...(sidebar()?.querySelectorAll("a") ?? [])].some((a) => text(a) === name);

  const wrong = new Set();
  // Each check runs before the browser paints the change it follows (a mutation observer's
  // callback comes before the next frame), so a wrong state never goes unseen.
  const inspect = () => {
    if (sidebar()) {
      for (const name of ["My Favorites", "My Downloads"]) if (!link(name)) wrong.add(`sidebar without ${name}`);
    }
    if (status() && text(status()).includes("Please choose a 3D Application.")) {
      wrong.add("connection panel without the 3D application");
    }
    return !!sidebar() && link("My Favorites") && text(status()).includes("Connect to enable asset sync.");
  };

  (async () => {
    if (!stored()) {
      const signIn = await until(() => document.querySelector("header.sticky-header") || button("Sign In"));
      if (signIn.tagName === "BUTTON") signIn.click();
      await until(() => document.querySelector("header.sticky-header"));
      await until(() => stored() || null);
      await until(inspect);
      log("session stored");
      return;
    }
    await until(inspect);
    await painted();
    log(`settled: ${wrong.size ? [...wrong].join(", ") : "no wrong state"}`);
  })().catch((error) => log(`observer error ${error}`));
})();
