// Browser tests of the built page: builds the page and its policy in the
// debug build tree (build/debug/dist, against the demo API on
// localhost:4000, and build/debug/page-policy.txt), starts the API (fault
// switch on) and a static server that sends that policy, runs every
// e2e/*.e2e.mjs suite in
// Chromium, prints a summary and exits non-zero on any failure. Whatever it
// started is stopped on the way out.
//
//   node e2e/run.mjs [name-filter ...]
import { spawn } from 'node:child_process';
import { existsSync } from 'node:fs';
import { mkdir, mkdtemp, readdir, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { launchBrowser, launchPersistent, watchPage } from './lib/browser.mjs';
import { API_PORT, portTaken, startApi } from './lib/demo-api.mjs';
import { collect, registeredTests } from './lib/harness.mjs';
import { startStaticServer } from './lib/static-server.mjs';

const ROOT = fileURLToPath(new URL('..', import.meta.url));
// The debug tree builds its page against localhost:4000, where the tests start the demo API.
const TREE = join(ROOT, 'build/debug');
const PAGE_DIR = join(TREE, 'dist');
const POLICY_FILE = join(TREE, 'page-policy.txt');
const SCREENSHOTS = join(ROOT, 'build/screenshots');
const filters = process.argv.slice(2);
const PORT_TAKEN =
  `e2e: port ${API_PORT} is already in use. The built page and its policy need the demo API there;` +
  ' stop whatever holds it (a running `make run`, `node tools/demo-api` or another e2e run) and run again.';

function run(command, args) {
  return new Promise((resolvePromise, reject) => {
    // Build chatter goes to stderr, where it stays out of the results.
    const child = spawn(command, args, { cwd: ROOT, stdio: ['ignore', process.stderr, 'inherit'] });
    child.on('error', reject);
    child.on('exit', (code) =>
      code === 0 ? resolvePromise() : reject(new Error(`${command} ${args.join(' ')} failed (exit ${code})`)),
    );
  });
}

/** The page and the policy the host sends with it, as the debug build makes them. */
async function build() {
  if (!existsSync(join(TREE, 'CMakeCache.txt'))) await run('cmake', ['--preset', 'debug']);
  await run('cmake', ['--build', '--preset', 'debug', '--target', 'page_policy']);
}

function withTimeout(promise, ms, name) {
  let timer;
  return Promise.race([
    promise,
    new Promise((_, reject) => {
      timer = setTimeout(() => reject(new Error(`timed out after ${ms} ms: ${name}`)), ms);
    }),
  ]).finally(() => clearTimeout(timer));
}

const cleanups = [];
async function stopAll() {
  while (cleanups.length)
    await cleanups
      .pop()()
      .catch(() => {});
}
for (const signal of ['SIGINT', 'SIGTERM']) {
  process.on(signal, () => stopAll().then(() => process.exit(130)));
}

async function main() {
  if (await portTaken(API_PORT)) {
    console.error(PORT_TAKEN);
    return 2;
  }

  // The API takes its port before the build, so a run that starts meanwhile
  // fails at once instead of after building.
  const work = await mkdtemp(join(tmpdir(), 'portfolio-e2e-'));
  cleanups.push(() => rm(work, { recursive: true, force: true }));
  const api = await startApi(join(work, 'messages.jsonl')).catch((err) => {
    throw err?.code === 'EADDRINUSE' ? new Error(PORT_TAKEN.replace(/^e2e: /, '')) : err;
  });
  cleanups.push(() => api.close());

  console.log('e2e: building the page and its policy in build/debug');
  await build();
  const site = await startStaticServer(PAGE_DIR, { policyFile: POLICY_FILE });
  cleanups.push(() => site.close());
  // The API admits browser pages from the app's and the dev server's origins
  // only; the suites' page comes from this server.
  api.allowOrigin(new URL(site.url).origin);
  const browser = await launchBrowser();
  cleanups.push(() => browser.close());
  await mkdir(SCREENSHOTS, { recursive: true });

  const suiteFiles = (await readdir(join(ROOT, 'e2e'))).filter((f) => f.endsWith('.e2e.mjs')).sort();
  for (const file of suiteFiles) {
    await collect(file, () => import(pathToFileURL(join(ROOT, 'e2e', file)).href));
  }
  const labelOf = (t) => `${t.file.replace(/\.e2e\.mjs$/, '')} › ${t.name}`;
  const tests = registeredTests().filter((t) => filters.length === 0 || filters.some((f) => labelOf(t).includes(f)));

  console.log(`e2e: ${tests.length} tests from ${suiteFiles.length} suites (page ${site.url}, API ${api.base})`);
  const failures = [];
  for (const t of tests) {
    const owned = [];
    const pages = [];
    const ctx = {
      browser,
      api,
      url: (fragment = '/') => `${site.url}#${fragment}`,
      siteUrl: site.url,
      async newPage(options = {}) {
        const context = await browser.newContext({ viewport: { width: 1280, height: 820 }, ...options });
        owned.push(() => context.close());
        const page = watchPage(await context.newPage());
        pages.push(page);
        return page;
      },
      async launchProfile(dir, options) {
        const context = await launchPersistent(dir ?? (await ctx.tempDir()), options);
        owned.push(() => context.close());
        context.on('page', (p) => pages.push(watchPage(p)));
        for (const p of context.pages()) pages.push(watchPage(p));
        return context;
      },
      async tempDir() {
        const dir = await mkdtemp(join(work, 'case-'));
        return dir;
      },
      screenshot: (page, name) => page.screenshot({ path: join(SCREENSHOTS, `${name}.png`) }),
    };
    const label = labelOf(t);
    try {
      await withTimeout(
        Promise.resolve().then(() => t.fn(ctx)),
        t.timeoutMs,
        label,
      );
      const crashes = pages.flatMap((p) => p.pageErrors);
      if (crashes.length) throw new Error(`uncaught page error: ${crashes.join(' | ')}`);
      console.log(`  ✓ ${label}`);
    } catch (err) {
      failures.push(label);
      console.log(
        `  ✗ ${label}\n      ${String(err?.stack ?? err)
          .split('\n')
          .slice(0, 6)
          .join('\n      ')}`,
      );
    } finally {
      while (owned.length)
        await owned
          .pop()()
          .catch(() => {});
      api.clearFaults();
    }
  }

  console.log(`\ne2e: ${tests.length - failures.length} passed, ${failures.length} failed`);
  for (const f of failures) console.log(`  ✗ ${f}`);
  return failures.length || tests.length === 0 ? 1 : 0;
}

let code = 1;
try {
  code = await main();
} catch (err) {
  console.error(`e2e: ${err?.message ?? err}`);
} finally {
  await stopAll();
}
process.exit(code);
