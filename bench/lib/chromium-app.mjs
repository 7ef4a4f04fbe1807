// Chromium in app mode on the page as the host serves it: the benchmarks'
// browser yardstick. The api listener admits the page server's origin.
import { join, resolve } from 'node:path';
import { CHROMIUM, CHROMIUM_ARGS } from '../../e2e/lib/browser.mjs';
import { startStaticServer } from '../../e2e/lib/static-server.mjs';

export const PAGE_PORT = 4173;

/** The bench subject that runs Chromium --app on the page server, in a window of the host's size. */
export const chromiumApp = {
  name: 'chromium',
  argv: (workDir) => [
    CHROMIUM,
    ...CHROMIUM_ARGS,
    `--user-data-dir=${join(workDir, 'chromium-profile')}`,
    '--window-size=1280,820',
    `--app=http://localhost:${PAGE_PORT}/index.html`,
  ],
};

/** Serves the page folder with the host's policy on PAGE_PORT; resolves with the server. */
export const servePage = (page, policy) =>
  startStaticServer(resolve(page), { policyFile: resolve(policy), port: PAGE_PORT, hosts: ['127.0.0.1', '::1'] });
