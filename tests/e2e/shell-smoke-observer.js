// Observer of the shell smoke test (WRENFOLD_TEST_SCRIPT): runs in the app's page after the
// page's own scripts and reports each check as a console line "SMOKE <name> <value>".
(async () => {
  const log = (line) => console.log(`SMOKE ${line}`);
  const bridge = window.__WRENFOLD__;
  try {
    log(`origin ${location.origin} secure=${window.isSecureContext}`);
    const index = await fetch('/');
    log(`index ${index.status} ${index.headers.get('content-type')}`);
    log(`get_version ${JSON.stringify(await bridge.invoke('get_version'))}`);

    const pong = new Promise((resolve) => {
      bridge.listen('wrenfold-test:pong', (event) => resolve(event.payload));
    });
    // listen() resolves once the listener is in place; the pong listener is registered above.
    await new Promise((resolve) => setTimeout(resolve, 0));
    await bridge.emit('wrenfold-test:ping', { n: 42 });
    log(`native-event ${JSON.stringify(await pong)}`);

    try {
      await bridge.invoke('plugin:window|set_size', { value: 1 });
      log('acl allowed');
    } catch (error) {
      log(`acl ${error}`);
    }

    const previous = localStorage.getItem('wrenfold-smoke-runs');
    log(`storage-before ${previous}`);
    localStorage.setItem('wrenfold-smoke-runs', String(Number(previous ?? 0) + 1));
    log('done');
  } catch (error) {
    log(`error ${error}`);
  }
})();
