// Observer of the playlists test (WRENFOLD_TEST_SCRIPT): signs in through "Sign In", then acts as
// a user would on playlists and reports each step as a console line "PLAYLISTS <what>": creates
// one from the sidebar's "+", finds it in the sidebar, opens its page, renames and deletes it
// there, and leaves one more playlist open on its page.
(() => {
  const log = (line) => console.log(`PLAYLISTS ${line}`);
  const named = (name, selector = 'button, a, [role="menuitem"]') =>
    [...document.querySelectorAll(selector)].find(
      (element) => element.textContent.trim() === name || element.getAttribute('aria-label') === name,
    );
  const dialogTitled = (title) =>
    [...document.querySelectorAll('[role="dialog"] h2')].find((h) => h.textContent.trim() === title);
  const pageHeading = () => document.querySelector('main h1')?.textContent.trim() ?? '';

  // Resolves once `test` holds, checking after every change of the page.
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
      observer.observe(document.documentElement, { subtree: true, childList: true, characterData: true, attributes: true });
      check();
    });

  // Types into a React text field as the browser would: the value, then an input event.
  const typeInto = (field, text) => {
    Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(field, text);
    field.dispatchEvent(new Event('input', { bubbles: true }));
  };

  const nameAndSave = async (title, name) => {
    await until(() => dialogTitled(title));
    const field = await until(() => document.querySelector('[role="dialog"] input[aria-label="Playlist name"]'));
    typeInto(field, name);
    (await until(() => {
      const save = named('Save');
      return save && !save.disabled ? save : null;
    })).click();
    await until(() => !document.querySelector('[role="dialog"]'));
  };

  const create = async (name) => {
    named('Create New Playlist').click();
    await nameAndSave('Name Your Playlist', name);
    const link = await until(() => named(name, 'nav a'));
    log(`sidebar shows ${name} ${link.getAttribute('href').startsWith('/playlists?id=')}`);
    link.click();
    await until(() => pageHeading() === name);
    log(`page shows ${name}`);
  };

  const fromPageMenu = async (entry) => {
    named('Playlist menu').click();
    (await until(() => named(entry))).click();
  };

  (async () => {
    const signedIn = () => document.querySelector('header.sticky-header');
    await until(() => signedIn() || named('Sign In'));
    if (!signedIn()) {
      named('Sign In').click();
      await until(signedIn);
    }
    log('signed in');
    named('My Playlists').click();

    await create('Window Test');
    await fromPageMenu('Rename Playlist');
    await nameAndSave('Rename Playlist', 'Window Renamed');
    await until(() => pageHeading() === 'Window Renamed' && named('Window Renamed', 'nav a'));
    log('renamed on the page and in the sidebar');

    await fromPageMenu('Delete Playlist');
    await until(() => dialogTitled('Delete Playlist?'));
    named('Delete this Playlist').click();
    await until(() => location.pathname === '/' && !named('Window Renamed', 'nav a'));
    log(`deleted, now at ${location.pathname}${location.search}`);

    await create('Kept Playlist');
    log('done');
  })().catch((error) => log(`observer error ${error}`));
})();
