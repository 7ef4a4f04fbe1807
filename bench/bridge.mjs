// Bridge round trip: runs the host built around bench/bridge-page, whose
// script times app_info calls against fetches of its own origin and posts
// the figures to localhost:4000. Run it in a private network namespace.
//
// node bench/bridge.mjs --host EXE --out FILE
import { writeFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { parseArgs } from 'node:util';
import { inSession } from './lib/session.mjs';
import { median } from './lib/stats.mjs';

const REPORT_PATH = '/bench/bridge-round-trip';
const WAIT_MS = 180_000;

const { values: options } = parseArgs({
  options: { host: { type: 'string' }, out: { type: 'string' } },
});
if (!options.host || !options.out) throw new Error('--host and --out are required');

function measure() {
  return inSession({ name: 'bridge', argv: () => [resolve(options.host)] }, async ({ listener, run }) => {
    await run.started;
    await listener.waitFor((l) => l.reports.has(REPORT_PATH), WAIT_MS);
    return JSON.parse(listener.reports.get(REPORT_PATH));
  });
}

const report = await measure();
let result = report.error ? { ok: false, ...report } : report;
if (report.ok) {
  const bridgeMs = median(report.rounds.map((round) => round.bridgeMs));
  const fetchMs = median(report.rounds.map((round) => round.fetchMs));
  result = { ...report, bridgeMs, fetchMs, ratio: bridgeMs / fetchMs };
  console.error(
    `bridge: ${bridgeMs.toFixed(1)} ms per ${report.calls} app_info calls, ` +
      `${fetchMs.toFixed(1)} ms per ${report.calls} fetches`,
  );
} else {
  console.error(`bridge: ${report.error}`);
}
writeFileSync(options.out, JSON.stringify(result, null, 2) + '\n');
