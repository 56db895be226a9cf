// Observer of the update window test (WRENFOLD_TEST_SCRIPT, after page-wait.js): runs in the app's page after the
// page's own scripts and reports as console lines "UPDATE <what> <value>". The first start
// shows the notices and dismisses one; the second shows them again, waits for the Help menu's
// check, and installs the release it finds.
(async () => {
  const log = (line) => console.log(`UPDATE ${line}`);
  const bridge = window.__WRENFOLD__;
  const run = Number(localStorage.getItem("update-test-run") ?? "0") + 1;
  localStorage.setItem("update-test-run", String(run));

  const cards = () => [...document.querySelectorAll("[data-notification-type]")];
  const cardTitles = () =>
    cards()
      .map((card) => card.querySelector("p")?.textContent ?? "")
      .filter((title) => title !== "listening probe");
  const noticeCards = () => cards().filter((card) => card.dataset.notificationType === "update");

  try {
    log(`run ${run}`);
    // The dialogs and the notification stack live in the signed-in frame, which the callback
    // route shows without a session.
    history.pushState({}, "", "/login/callback");
    dispatchEvent(new PopStateEvent("popstate", { state: {} }));
    await until(() => document.querySelector("main"));
    // The notification list listens once its provider's effects ran: a probe notification shows
    // when they have (probes go out until one arrives as a card; they are left out of the
    // reports below).
    const probeCards = () => cards().filter((card) => card.textContent.includes("listening probe"));
    const probing = setInterval(() => bridge.emit("new-notification", { title: "listening probe" }), 50);
    await until(() => probeCards().length > 0);
    clearInterval(probing);
    log("signed-in frame");
    await bridge.invoke("get_application_updates");
    await until(() => noticeCards().length > 0);
    log(`notices ${JSON.stringify(noticeCards().map((card) => card.querySelector("p").textContent))}`);

    if (run === 1) {
      const card = noticeCards().find((c) => c.textContent.includes("Wrenfold 1.6.0 is coming"));
      card.querySelector('button[aria-label="Dismiss notification"]').click();
      await until(() => !noticeCards().includes(card));
      log(`dismissed ${localStorage.getItem("dismissedNotifications")}`);
      log("run 1 done");
      return;
    }

    const seen = new Set();
    new MutationObserver(() => cardTitles().forEach((title) => seen.add(title))).observe(document.body, {
      childList: true,
      subtree: true,
    });
    await bridge.listen("check-for-updates", () => log("menu check-for-updates"));
    log("ready for the menu");
    const dialog = await until(() => document.querySelector('[role="dialog"][aria-label="Update Available"]'));
    log(`dialog ${dialog.querySelector("h2").textContent}`);
    log(`seen ${JSON.stringify([...seen])}`);
    const button = [...dialog.querySelectorAll("button")].find((b) => b.textContent === "Update Wrenfold Now");
    log("installing");
    button.click();
  } catch (error) {
    log(`failed ${error}`);
  }
})();
