// Observer of the close-during-download test (WRENFOLD_TEST_SCRIPT; the suite fills in the slow
// server's address): starts a download that never finishes and reports its first progress as the
// console line "CLOSE progress".
(async () => {
  const log = (line) => console.log(`CLOSE ${line}`);
  const bridge = window.__WRENFOLD__;
  try {
    await bridge.listen("download-progress", () => log("progress"));
    const appData = await bridge.invoke("plugin:path|resolve_directory", { directory: "AppData" });
    bridge
      .invoke("download_file", {
        url: "__SLOW_URL__",
        filePath: `${appData}/slow/asset.zip`,
        extractPath: `${appData}/slow/asset`,
        asset: { assetCode: "SLOW", type: "models", productCode: "P" },
      })
      .then(
        () => log("download ended"),
        (error) => log(`download failed ${error}`),
      );
    log("download started");
  } catch (error) {
    log(`error ${error}`);
  }
})();
