// Observer of the single-instance test (WRENFOLD_TEST_SCRIPT): reports every opened URL that
// reaches the page, and what the deep-link plug-in holds as current, as console lines.
(async () => {
  const log = (line) => console.log(`INSTANCE ${line}`);
  const bridge = window.__WRENFOLD__;
  await bridge.listen("deep-link://new-url", async (event) => {
    log(`new-url ${JSON.stringify(event.payload)}`);
    log(`current ${JSON.stringify(await bridge.invoke("plugin:deep-link|get_current"))}`);
  });
  log("ready");
})();
