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

/** Resolves at the next press of `key` in the page (a suite's signal, such as "picture taken"). */
const keyPressed = (key) =>
  new Promise((resolve) => {
    const onKey = (event) => {
      if (event.key !== key) return;
      document.removeEventListener("keydown", onKey, true);
      resolve();
    };
    document.addEventListener("keydown", onKey, true);
  });

/** Resolves after the next two frames, so what changed has been painted. */
const painted = () => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));

/**
 * "<x> <y> <w> <h> page <W>x<H> colour #rrggbb": where `element` (or `box`, a part of it) is in the
 * page, less `inset` on each side (past borders and corners), and the background colour it paints
 * there, for the suite to look for on the screen (check_painted in scripts/lib/window-suite.sh).
 */
const paintedBox = (element, inset = 24, box = element.getBoundingClientRect()) => {
  const [r, g, b] = getComputedStyle(element).backgroundColor.match(/\d+/g).map(Number);
  const hex = `#${((1 << 24) | (r << 16) | (g << 8) | b).toString(16).slice(1)}`;
  const at = (value) => Math.round(value);
  return `${at(box.left + inset)} ${at(box.top + inset)} ${at(box.width - 2 * inset)} ${at(box.height - 2 * inset)} page ${window.innerWidth}x${window.innerHeight} colour ${hex}`;
};
