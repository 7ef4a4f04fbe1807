// Browser tests of the built page: builds what the engine needs in the debug
// build tree (build/debug: the page against the demo API on localhost:4000
// and its policy, or the host built for automated tests), starts the API
// (fault switch on), runs every e2e/*.e2e.mjs suite in the engine, prints a
// summary and exits non-zero on any failure. Whatever it started is stopped
// on the way out.
//
//   node e2e/run.mjs [--engine=chromium|webkit] [name-filter ...]
//
// The webkit engine is the real host driven over WebDriver; it runs under a
// display and a session bus of its own (make test-webkit).
import { spawn } from 'node:child_process';
import { existsSync } from 'node:fs';
import { mkdir, mkdtemp, readdir, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { API_PORT, portTaken, startApi } from './lib/demo-api.mjs';
import { BUILD_TARGETS, startEngine } from './lib/engines.mjs';
import { collect, registeredTests } from './lib/harness.mjs';

const ROOT = fileURLToPath(new URL('..', import.meta.url));
// The debug tree builds its page against localhost:4000, where the tests start the demo API.
const TREE = join(ROOT, 'build/debug');
const options = process.argv.slice(2).filter((a) => a.startsWith('--'));
const filters = process.argv.slice(2).filter((a) => !a.startsWith('--'));
const ENGINE = options.find((a) => a.startsWith('--engine='))?.slice('--engine='.length) ?? 'chromium';
const SCREENSHOTS = join(ROOT, 'build/screenshots', ENGINE === 'chromium' ? '' : ENGINE);
// A test's bound only keeps a hung test from holding the run; the host starts
// a process (and its engine's helpers) for each page.
const HANG_SCALE = ENGINE === 'webkit' ? 3 : 1;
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

/** What the engine runs, as the debug build makes it. */
async function build() {
  if (!existsSync(join(TREE, 'CMakeCache.txt'))) await run('cmake', ['--preset', 'debug']);
  await run('cmake', ['--build', '--preset', 'debug', '--target', ...BUILD_TARGETS[ENGINE]]);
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
// A test's stray promise that fails is that test's problem, not the run's end.
process.on('unhandledRejection', (/** @type {any} */ err) =>
  console.log(`      (a promise no test awaited failed: ${err?.message ?? err})`),
);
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

  console.log(`e2e: building what ${ENGINE} runs in build/debug`);
  await build();
  const engine = await startEngine(ENGINE, { tree: TREE, work, api, cleanups });
  await mkdir(SCREENSHOTS, { recursive: true });

  const suiteFiles = (await readdir(join(ROOT, 'e2e'))).filter((f) => f.endsWith('.e2e.mjs')).sort();
  for (const file of suiteFiles) {
    await collect(file, () => import(pathToFileURL(join(ROOT, 'e2e', file)).href));
  }
  const labelOf = (t) => `${t.file.replace(/\.e2e\.mjs$/, '')} › ${t.name}`;
  const chosen = registeredTests().filter((t) => filters.length === 0 || filters.some((f) => labelOf(t).includes(f)));
  const tests = chosen.filter((t) => t.engines.includes(ENGINE));
  const elsewhere = chosen.length - tests.length;

  console.log(
    `e2e: ${tests.length} tests from ${suiteFiles.length} suites in ${ENGINE} (${engine.where}, API ${api.base})`,
  );
  const failures = [];
  for (const t of tests) {
    const owned = [];
    const pages = [];
    const ctx = {
      engine: ENGINE,
      api,
      url: engine.url,
      newPage: (options) => engine.newPage({ owned, pages }, options),
      launchProfile: async (dir, options) =>
        engine.launchProfile({ owned, pages }, dir ?? (await ctx.tempDir()), options),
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
        t.timeoutMs * HANG_SCALE,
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
      api.clearRequests();
    }
  }

  console.log(
    `\ne2e (${ENGINE}): ${tests.length - failures.length} passed, ${failures.length} failed` +
      (elsewhere ? `, ${elsewhere} run in the other engine only` : ''),
  );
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
