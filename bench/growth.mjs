// Growth over time: the probed host (the host around the real page with a
// measuring probe) tours every view by route; the PSS of its process tree
// after 20 rounds is compared with the PSS after the first. Run it in a
// private network namespace: it listens on localhost:4000.
//
// node bench/growth.mjs --probed EXE --out FILE [--rounds N] [--settle-ms MS]
import { writeFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { parseArgs } from 'node:util';
import { treeMemory } from './lib/process-tree.mjs';
import { inSession } from './lib/session.mjs';
import { sleep } from './lib/stats.mjs';

const { values: options } = parseArgs({
  options: {
    probed: { type: 'string' },
    out: { type: 'string' },
    rounds: { type: 'string', default: '20' },
    'settle-ms': { type: 'string', default: '3000' },
  },
});
if (!options.probed || !options.out) throw new Error('--probed and --out are required');
const ROUNDS = Number(options.rounds);
const WAIT_MS = 60_000;
const TOUR_WAIT_MS = 600_000;
const ROUND_DONE = '/bench/round-done';

// Has the page tour `rounds` more rounds, and waits for its report.
async function tour(listener, rounds) {
  listener.reports.delete(ROUND_DONE);
  listener.order({ rounds });
  await listener.waitFor((l) => l.reports.has(ROUND_DONE), TOUR_WAIT_MS);
  const done = JSON.parse(listener.reports.get(ROUND_DONE));
  if (!done.ok) throw new Error(`the tour failed: ${done.error}`);
}

const settledMemory = async (pid) => {
  await sleep(Number(options['settle-ms']));
  return treeMemory(pid);
};

const result = await inSession({ name: 'growth', argv: () => [resolve(options.probed)] }, async ({ listener, run }) => {
  const { pid } = await run.started;
  await listener.waitFor((l) => l.reports.has('/bench/timeline'), WAIT_MS);
  const { routes } = JSON.parse(listener.reports.get('/bench/timeline'));
  const loaded = await settledMemory(pid);
  const tourStarted = performance.now();
  await tour(listener, 1);
  const first = await settledMemory(pid);
  await tour(listener, ROUNDS - 1);
  const last = await settledMemory(pid);
  return {
    rounds: ROUNDS,
    routes,
    tourSeconds: (performance.now() - tourStarted) / 1000,
    apiRequests: listener.requests.length,
    pssRatio: last.pssKiB / first.pssKiB,
    rssRatio: last.rssKiB / first.rssKiB,
    loaded,
    afterFirstRound: first,
    afterLastRound: last,
  };
});
console.error(
  result.error
    ? `growth: ${result.error}`
    : `growth: PSS ${(result.afterFirstRound.pssKiB / 1024).toFixed(1)} -> ${(result.afterLastRound.pssKiB / 1024).toFixed(1)} MiB after ${ROUNDS} rounds (${result.pssRatio.toFixed(3)})`,
);
writeFileSync(options.out, JSON.stringify(result, null, 2) + '\n');
