// Observer of the sign-in test (WRENFOLD_TEST_SCRIPT): reports the frame's sign-in state as
// console lines "SIGNIN <what>", and acts as a user would: signed out at start, it presses
// "Sign In"; signed in at start (a restored session), it signs out through the account menu.
(() => {
  const log = (line) => console.log(`SIGNIN ${line}`);
  const buttonNamed = (name) =>
    [...document.querySelectorAll('button, [role="menuitem"]')].find(
      (b) => b.textContent.trim() === name || b.getAttribute("aria-label") === name,
    );
  const frameState = () => {
    if (document.querySelector("header.sticky-header")) return "signed-in";
    if (buttonNamed("Sign In")) return "signed-out";
    return null;
  };
  const stored = () => (localStorage.getItem("zqvsession") === null ? "no" : "yes");

  const storedBecomes = (want) =>
    new Promise((resolve) => {
      const timer = setInterval(() => {
        if (stored() === want) {
          clearInterval(timer);
          resolve();
        }
      }, 50);
    });

  (async () => {
    const first = await until(frameState);
    log(`start ${first} stored=${stored()}`);
    if (first === "signed-out") {
      buttonNamed("Sign In").click();
      await until(() => document.body.textContent.includes("Signing in via your web browser."));
      log("waiting for the browser");
      await until(() => frameState() === "signed-in");
      log(`signed-in at ${location.pathname}${location.search}`);
      await storedBecomes("yes");
      await painted();
      log("session stored");
    } else {
      (await until(() => buttonNamed("Account"))).click();
      (await until(() => buttonNamed("Sign Out"))).click();
      await until(() => frameState() === "signed-out");
      await storedBecomes("no");
      log(`signed-out at ${location.pathname} stored=${stored()}`);
    }
  })().catch((error) => log(`observer error ${error}`));
})();
