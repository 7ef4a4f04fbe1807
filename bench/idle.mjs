// Idle cost: the CPU time and scheduler wake-ups of a program's whole process
// tree over a quiet stretch on the loaded dashboard, with the window shown and
// untouched. Alternates between the host and the baseline. Run it in a
// private network namespace: it listens on localhost:4000.
//
// node bench/idle.mjs --host EXE --baseline EXE --page DIR --out FILE
//                     [--runs N] [--idle-s S] [--settle-ms MS]
import { writeFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { parseArgs } from 'node:util';
import { dashboardLoaded } from './lib/dashboard.mjs';
import { cpuBetween, quietTree, treeCpu } from './lib/process-tree.mjs';
import { inSession } from './lib/session.mjs';
import { median, sleep } from './lib/stats.mjs';

const { values: options } = parseArgs({
  options: {
    host: { type: 'string' },
    baseline: { type: 'string' },
    page: { type: 'string' },
    out: { type: 'string' },
    runs: { type: 'string', default: '2' },
    'idle-s': { type: 'string', default: '30' },
    'settle-ms': { type: 'string', default: '2000' },
  },
});
for (const name of ['host', 'baseline', 'page', 'out']) {
  if (!options[name]) throw new Error(`--${name} is required`);
}
const IDLE_MS = Number(options['idle-s']) * 1000;
const WAIT_MS = 60_000;
// The quiet stretch starts once a whole second has cost less than this share
// of a core, twice in a row (quietTree); a timer or an animation that runs on
// is still inside the 30 s measured after it.
const SETTLED_PERCENT = 5;
const SETTLE_LIMIT_MS = 60_000;

const SUBJECTS = [
  { name: 'host', argv: () => [resolve(options.host)] },
  { name: 'baseline', argv: () => [resolve(options.baseline), resolve(options.page)] },
];

function difference(before, after, seconds) {
  const { cpuMs, wakeups, processes } = cpuBetween(before, after);
  return {
    cpuPercent: (cpuMs / (seconds * 1000)) * 100,
    wakeupsPerSecond: wakeups / seconds,
    cpuMs,
    processes,
  };
}

function runOnce(subject) {
  return inSession(subject, async ({ listener, run }) => {
    const { pid } = await run.started;
    await listener.waitFor(dashboardLoaded, WAIT_MS);
    await sleep(Number(options['settle-ms']));
    const settledMs = await quietTree(pid, { percent: SETTLED_PERCENT, limitMs: SETTLE_LIMIT_MS });
    const requestsBefore = listener.requests.length;
    const before = treeCpu(pid);
    const startedAt = performance.now();
    await sleep(IDLE_MS);
    const after = treeCpu(pid);
    const seconds = (performance.now() - startedAt) / 1000;
    return {
      settledMs,
      seconds,
      requestsWhileIdle: listener.requests.length - requestsBefore,
      ...difference(before, after, seconds),
    };
  });
}

const runs = Object.fromEntries(SUBJECTS.map((subject) => [subject.name, []]));
for (let round = 0; round < Number(options.runs); round += 1) {
  for (const subject of round % 2 ? [...SUBJECTS].reverse() : SUBJECTS) {
    const result = await runOnce(subject);
    runs[subject.name].push(result);
    const shown =
      result.error ?? `${result.cpuPercent.toFixed(3)} % of a core, ${result.wakeupsPerSecond.toFixed(1)} wake-ups/s`;
    console.error(`idle: round ${round + 1} ${subject.name}: ${shown}`);
  }
}

function summary(list) {
  const good = list.filter((run) => run.error === undefined);
  if (good.length === 0) return { successful: 0, runs: list };
  return {
    successful: good.length,
    cpuPercent: median(good.map((run) => run.cpuPercent)),
    wakeupsPerSecond: median(good.map((run) => run.wakeupsPerSecond)),
    idleSeconds: IDLE_MS / 1000,
    runs: list,
  };
}

const results = Object.fromEntries(SUBJECTS.map((subject) => [subject.name, summary(runs[subject.name])]));
writeFileSync(options.out, JSON.stringify(results, null, 2) + '\n');
