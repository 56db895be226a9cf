// Shared by the page observers of the window suites; the suite puts it before the observer in the
// one script it hands the program (WRENFOLD_TEST_SCRIPT).

/** Resolves with `test()`'s value once it is truthy, checking after every change of the page. */
const until = (test) =>
  new Promise((resolve) => {
    const check = () => {
      const value = test();
      if (value) {
        observer.disconnect();
        resolve(value);
      }
    };
    const observer = new MutationObserver(check);
    observer.observe(document.documentElement, {
      subtree: true,
      childList: true,
      characterData: true,
      attributes: true,
    });
    check();
  });

/** Resolves after the next two frames, so what changed has been painted. */
const painted = () => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
