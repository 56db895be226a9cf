// Run in wrenfold's page at document end (WRENFOLD_TEST_SCRIPT), i.e. once the page's deferred
// module script has been parsed and evaluated: prints the page's own timings (milliseconds from
// its navigation start) on the console, which WRENFOLD_PAGE_CONSOLE=1 sends to standard output.
(() => {
  const navigation = performance.getEntriesByType("navigation")[0];
  if (!navigation) return;
  console.log(
    "startup-page " +
      JSON.stringify({
        "HTML parsed": navigation.domInteractive,
        "script parsed and evaluated (DOMContentLoaded)": navigation.domContentLoadedEventStart,
      }),
  );
})();
