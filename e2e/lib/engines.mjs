// The two engines the browser suites run in. Each gives the runner the
// page's address and the means to open pages with fresh or kept storage:
//   chromium  Debian's Chromium (playwright-core) on the built page, served
//             with the host's policy by a local server;
//   webkit    the real host (WebKitGTK) built for automated tests, driven
//             over WebDriver; it needs a display and a session bus.
import { mkdtemp } from 'node:fs/promises';
import { join } from 'node:path';
import { launchBrowser, launchPersistent, watchPage } from './browser.mjs';
import { startStaticServer } from './static-server.mjs';
import { settled } from './views.mjs';
import { launchHost } from './webkit-host.mjs';

/** The debug tree's targets each engine needs built. */
export const BUILD_TARGETS = { chromium: ['page_policy'], webkit: ['e2e-host'] };

/**
 * @param {string} engine
 * @param {{ tree: string, work: string, api: any, cleanups: Array<() => Promise<void>> }} run
 */
export function startEngine(engine, run) {
  if (engine === 'chromium') return startChromium(run);
  if (engine === 'webkit') return startWebkit(run);
  throw new Error(`unknown engine "${engine}" (chromium or webkit)`);
}

async function startChromium({ tree, api, cleanups }) {
  const site = await startStaticServer(join(tree, 'dist'), { policyFile: join(tree, 'page-policy.txt') });
  cleanups.push(() => site.close());
  // The API admits browser pages from the app's and the dev server's origins
  // only; the suites' page comes from this server.
  api.allowOrigin(new URL(site.url).origin);
  const browser = await launchBrowser();
  cleanups.push(() => browser.close());
  return {
    where: `page ${site.url}`,
    url: (fragment = '/') => `${site.url}#${fragment}`,
    async newPage(test, options = {}) {
      const context = await browser.newContext({ viewport: { width: 1280, height: 820 }, ...options });
      test.owned.push(() => context.close());
      const page = watchPage(await context.newPage());
      test.pages.push(page);
      return page;
    },
    async launchProfile(test, dir, options) {
      const context = await launchPersistent(dir, options);
      test.owned.push(() => context.close());
      context.on('page', (p) => test.pages.push(watchPage(p)));
      for (const p of context.pages()) test.pages.push(watchPage(p));
      return context;
    },
  };
}

async function startWebkit({ tree, work, api }) {
  if (!process.env.DISPLAY || !process.env.DBUS_SESSION_BUS_ADDRESS)
    throw new Error('the webkit engine needs a display and a session bus of its own (make test-webkit)');
  const host = join(tree, 'e2e-host');
  /**
   * A host in `profile`, its view the size of the Chromium pages' unless given.
   * @param {{ owned: any[], pages: any[] }} test @param {string} profile
   * @param {{ colorScheme?: string, viewport?: { width: number, height: number } }} [options]
   */
  const open = async (test, profile, { colorScheme, viewport = { width: 1280, height: 820 } } = {}) => {
    // The host always starts on its start view, where a Chromium page starts
    // on the address the test goes to; the test's faults wait until that
    // view has loaded, so that it does not use them up.
    const restoreFaults = api.setFaultsAside();
    try {
      const page = await launchHost(host, { profile, launchLog: join(profile, 'launches.jsonl'), colorScheme });
      test.owned.push(() => page.context().close());
      test.pages.push(page);
      await page.setViewportSize(viewport);
      await settled(page);
      return page;
    } finally {
      restoreFaults();
    }
  };
  return {
    where: `host ${host}`,
    url: (fragment = '/') => `app://localhost/#${fragment}`,
    newPage: async (test, options) => open(test, await mkdtemp(join(work, 'profile-')), options),
    async launchProfile(test, dir, options) {
      const page = await open(test, dir, options);
      return { pages: () => [page], close: () => page.context().close() };
    },
  };
}
