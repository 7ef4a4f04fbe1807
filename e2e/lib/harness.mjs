// The tiny test harness of the browser suites. A suite file (e2e/*.e2e.mjs)
// registers tests with `test(name, fn)`; the runner runs them one by one, in
// Chromium or in the real host (WebKitGTK, over WebDriver), and hands each a
// context:
//
//   ctx.engine          'chromium' or 'webkit'
//
//   ctx.newPage({ colorScheme?, viewport? })  a page in a fresh browser
//                       context (in the host: a fresh host in a fresh
//                       profile); page errors fail the test,
//                       console errors are collected on page.consoleErrors
//   ctx.launchProfile(dir?)  a persistent context on a profile folder, to
//                       test what survives a restart (close it and launch again)
//   ctx.url(fragment)   the built page's address, e.g. ctx.url('/projects')
//   ctx.api             { origin, base, fault(rule|rules), clearFaults(),
//                         release(hold), holds(), requests(), clearRequests(),
//                         messagesFile } of the demo API (fault switch on;
//                         see e2e/lib/demo-api.mjs)
//   ctx.screenshot(page, name)  saves build/screenshots/<name>.png (call
//                       settled(page) from ./browser.mjs first)
//   ctx.tempDir()       a fresh folder, removed after the test
//
// After every test the faults are cleared (answers still held go) and the
// request log is emptied.

const registered = [];

/** The engines every suite runs in: Chromium, and the real host's WebKitGTK. */
export const ENGINES = ['chromium', 'webkit'];

/**
 * Registers a test of the current suite file. A test that needs a facility
 * only one engine has names that engine in `engines`.
 */
export function test(name, fn, { timeoutMs = 60_000, engines = ENGINES } = {}) {
  registered.push({ name, fn, timeoutMs, engines, file: currentFile });
}

let currentFile = '';

/** Used by the runner while it imports a suite. */
export function collect(file, load) {
  currentFile = file;
  return load().finally(() => {
    currentFile = '';
  });
}

export function registeredTests() {
  return registered;
}

/**
 * Retries `check()` until it stops throwing and returns its result; after
 * `giveUpMs` it rethrows the last failure. The bound only keeps a broken
 * test from hanging; nothing about speed is asserted.
 */
export async function eventually(check, { giveUpMs = 20_000, intervalMs = 50 } = {}) {
  const end = Date.now() + giveUpMs;
  for (;;) {
    try {
      return await check();
    } catch (err) {
      if (Date.now() > end) throw err;
      await new Promise((resolve) => setTimeout(resolve, intervalMs));
    }
  }
}
