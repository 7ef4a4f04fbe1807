// Cold start and memory of the host, the bare WebKitGTK baseline and Chromium
// in app mode, all showing the same built page against a local API listener.
// Runs alternate between the programs, in a rotating order; every run has its
// own X server and fresh data folders. Run it in a private network namespace:
// it listens on localhost:4000 and 4173.
//
// node bench/startup.mjs --host EXE --baseline EXE --page DIR --out FILE
//                        [--runs N] [--settle-ms MS]
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { parseArgs } from 'node:util';
import { startApiListener } from './lib/api-listener.mjs';
import { launchUnderXvfb } from './lib/launch.mjs';
import { treeMemory } from './lib/process-tree.mjs';
import { serveFolder } from './lib/static-server.mjs';
import { median, sleep } from './lib/stats.mjs';
import { CHROMIUM, CHROMIUM_ARGS } from '../e2e/lib/browser.mjs';

const { values: options } = parseArgs({
  options: {
    host: { type: 'string' },
    baseline: { type: 'string' },
    page: { type: 'string' },
    out: { type: 'string' },
    runs: { type: 'string', default: '9' },
    'settle-ms': { type: 'string', default: '2000' },
  },
});
for (const name of ['host', 'baseline', 'page', 'out']) {
  if (!options[name]) throw new Error(`--${name} is required`);
}
const RUNS = Number(options.runs);
const SETTLE_MS = Number(options['settle-ms']);
const PAGE_PORT = 4173;
const WAIT_MS = 60_000;

// What the dashboard asks for when it opens; the page counts as loaded once
// all of them have been answered.
const DASHBOARD_PATHS = ['/api/v1/profile', '/api/v1/projects', '/api/v1/categories', '/api/v1/releases'];

const isApiRequest = (request) => request.url.startsWith('/api/v1/');
const dashboardLoaded = (listener) =>
  DASHBOARD_PATHS.every((path) =>
    listener.requests.some((r) => r.answered && new URL(r.url, 'http://x').pathname === path),
  );

const SUBJECTS = [
  { name: 'host', argv: () => [resolve(options.host)] },
  { name: 'baseline', argv: () => [resolve(options.baseline), resolve(options.page)] },
  {
    name: 'chromium',
    argv: (workDir) => [
      CHROMIUM,
      ...CHROMIUM_ARGS,
      `--user-data-dir=${join(workDir, 'chromium-profile')}`,
      '--window-size=1280,820',
      `--app=http://localhost:${PAGE_PORT}/index.html`,
    ],
  },
];

// One run: start the program, time its first API request, wait for the
// dashboard to load and settle, then measure the memory of its process tree.
async function runOnce(subject) {
  const workDir = mkdtempSync(join(tmpdir(), `av-bench-${subject.name}-`));
  const listener = await startApiListener({ messagesFile: join(workDir, 'messages.jsonl') });
  const env = {
    ...process.env,
    XDG_DATA_HOME: join(workDir, 'data'),
    XDG_CACHE_HOME: join(workDir, 'cache'),
  };
  const run = launchUnderXvfb({ argv: subject.argv(workDir), env, workDir });
  let keepWorkDir = false;
  try {
    const { pid, execAtMs } = await run.started;
    await listener.waitFor((l) => l.requests.some(isApiRequest), WAIT_MS);
    const first = listener.requests.find(isApiRequest);
    await listener.waitFor(dashboardLoaded, WAIT_MS);
    await sleep(SETTLE_MS);
    const memory = treeMemory(pid);
    return { startMs: first.atMs - execAtMs, firstRequest: first.url, ...memory };
  } catch (error) {
    keepWorkDir = true;
    return { error: `${error.message} (kept ${workDir})` };
  } finally {
    await run.stop();
    await listener.close();
    if (!keepWorkDir) rmSync(workDir, { recursive: true, force: true });
  }
}

function summary(runs) {
  const good = runs.filter((run) => run.error === undefined);
  if (good.length === 0) return { runs, successful: 0 };
  return {
    successful: good.length,
    startMs: median(good.map((run) => run.startMs)),
    rssKiB: median(good.map((run) => run.rssKiB)),
    pssKiB: median(good.map((run) => run.pssKiB)),
    processes: median(good.map((run) => run.processes.length)),
    runs,
  };
}

const pageServer = await serveFolder(resolve(options.page), PAGE_PORT);
const runs = Object.fromEntries(SUBJECTS.map((subject) => [subject.name, []]));
try {
  // One unrecorded round first, so that no program pays alone for a cold
  // page cache.
  for (const subject of SUBJECTS) await runOnce(subject);
  for (let round = 0; round < RUNS; round += 1) {
    // Each round starts with the next program, so that none always follows
    // the same one.
    const order = SUBJECTS.map((_, i) => SUBJECTS[(round + i) % SUBJECTS.length]);
    for (const subject of order) {
      const result = await runOnce(subject);
      runs[subject.name].push(result);
      const shown = result.error ?? `${result.startMs.toFixed(0)} ms, ${(result.rssKiB / 1024).toFixed(0)} MiB RSS`;
      console.error(`startup: round ${round + 1}/${RUNS} ${subject.name}: ${shown}`);
    }
  }
} finally {
  await pageServer.close();
}

const results = Object.fromEntries(SUBJECTS.map((s) => [s.name, summary(runs[s.name])]));
writeFileSync(options.out, JSON.stringify({ settleMs: SETTLE_MS, ...results }, null, 2) + '\n');
