// Bridge round trip: runs the host built around bench/bridge-page, whose
// script times app_info calls against fetches of its own origin and posts
// the figures to localhost:4000. Run it in a private network namespace.
//
// node bench/bridge.mjs --host EXE --out FILE
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { parseArgs } from 'node:util';
import { startApiListener } from './lib/api-listener.mjs';
import { launchUnderXvfb } from './lib/launch.mjs';
import { median } from './lib/stats.mjs';

const REPORT_PATH = '/bench/bridge-round-trip';
const WAIT_MS = 180_000;

const { values: options } = parseArgs({
  options: { host: { type: 'string' }, out: { type: 'string' } },
});
if (!options.host || !options.out) throw new Error('--host and --out are required');

async function measure() {
  const workDir = mkdtempSync(join(tmpdir(), 'av-bench-bridge-'));
  const listener = await startApiListener({ messagesFile: join(workDir, 'messages.jsonl') });
  const env = {
    ...process.env,
    XDG_DATA_HOME: join(workDir, 'data'),
    XDG_CACHE_HOME: join(workDir, 'cache'),
  };
  const run = launchUnderXvfb({ argv: [resolve(options.host)], env, workDir });
  let keepWorkDir = false;
  try {
    await run.started;
    await listener.waitFor((l) => l.reports.has(REPORT_PATH), WAIT_MS);
    return JSON.parse(listener.reports.get(REPORT_PATH));
  } catch (error) {
    keepWorkDir = true;
    return { ok: false, error: `${error.message} (kept ${workDir})` };
  } finally {
    await run.stop();
    await listener.close();
    if (!keepWorkDir) rmSync(workDir, { recursive: true, force: true });
  }
}

const report = await measure();
let result = report;
if (report.ok) {
  const bridgeMs = median(report.rounds.map((round) => round.bridgeMs));
  const fetchMs = median(report.rounds.map((round) => round.fetchMs));
  result = { ...report, bridgeMs, fetchMs, ratio: bridgeMs / fetchMs };
  console.error(`bridge: ${bridgeMs.toFixed(1)} ms per ${report.calls} app_info calls, ` +
    `${fetchMs.toFixed(1)} ms per ${report.calls} fetches`);
} else {
  console.error(`bridge: ${report.error}`);
}
writeFileSync(options.out, JSON.stringify(result, null, 2) + '\n');
