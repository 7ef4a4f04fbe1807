// A flood of forged bridge posts (figure 16): the host and the bare WebKitGTK
// baseline run bench/flood-page, which posts 100,000 forged messages, a 2 MiB
// typed array and a 100,000-deep array to the bridge's handler, then times one
// real app_info call from the end of the flood to its answer. The memory is
// the process tree's PSS after the answer against before the flood. Runs
// alternate, in the same run of the bench. Run it in a private network
// namespace.
//
// node bench/flood.mjs --host EXE --baseline EXE --page DIR --out FILE [--runs N]
import { writeFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { parseArgs } from 'node:util';
import { inSession } from './lib/session.mjs';
import { treeMemory } from './lib/process-tree.mjs';
import { median, sleep } from './lib/stats.mjs';

const WAIT_MS = 600_000;

const { values: options } = parseArgs({
  options: {
    host: { type: 'string' },
    baseline: { type: 'string' },
    page: { type: 'string' },
    out: { type: 'string' },
    runs: { type: 'string' },
  },
});
for (const name of ['host', 'baseline', 'page', 'out']) {
  if (!options[name]) throw new Error(`--${name} is required`);
}
const runs = Number(options.runs ?? 3);

/** One flood in a fresh program; the answer's delay and the memory it grew. */
function flood(name, argv) {
  return inSession({ name, argv: () => argv }, async ({ listener, run }) => {
    const { pid } = await run.started;
    await listener.waitFor((l) => l.reports.has('/bench/flood-ready'), WAIT_MS);
    await sleep(1000); // the page settles before the baseline is read
    const before = treeMemory(pid);
    listener.order({ go: true });
    await listener.waitFor((l) => l.reports.has('/bench/flood-1'), WAIT_MS);
    const after = treeMemory(pid);
    const report = JSON.parse(listener.reports.get('/bench/flood-1'));
    if (!String(report.answer).includes('version')) throw new Error(`${name}: odd answer ${report.answer}`);
    // Growth by process name (the program, its web process, ...).
    const byProcess = {};
    const add = (processes, sign) => {
      for (const p of processes) byProcess[p.name] = (byProcess[p.name] ?? 0) + sign * p.pssKiB;
    };
    add(before.processes, -1);
    add(after.processes, 1);
    return { answerMs: report.answerMs, taken: report.taken, growthKiB: after.pssKiB - before.pssKiB, byProcess };
  });
}

const result = { runs };
try {
  const samples = { host: [], baseline: [] };
  for (let i = 0; i < runs; i++) {
    for (const [name, argv] of [
      ['host', [resolve(options.host)]],
      ['baseline', [resolve(options.baseline), resolve(options.page), '--answer-posts']],
    ]) {
      const sample = await flood(name, argv);
      if (sample.error) throw new Error(sample.error);
      samples[name].push(sample);
      console.error(
        `flood: ${name} took ${sample.taken} posts and answered ${sample.answerMs.toFixed(0)} ms after the flood, PSS +${(sample.growthKiB / 1024).toFixed(0)} MiB ` +
          JSON.stringify(
            Object.fromEntries(Object.entries(sample.byProcess).map(([k, v]) => [k, Math.round(v / 1024)])),
          ),
      );
    }
  }
  const summary = (list) => ({
    answerMs: median(list.map((s) => s.answerMs)),
    taken: median(list.map((s) => s.taken)),
    growthKiB: median(list.map((s) => s.growthKiB)),
  });
  const host = summary(samples.host);
  const baseline = summary(samples.baseline);
  Object.assign(result, {
    ok: true,
    samples,
    host,
    baseline,
    answerRatio: host.answerMs / baseline.answerMs,
    growthRatio: host.growthKiB / baseline.growthKiB,
  });
} catch (error) {
  result.error = error.message;
  console.error(`flood: ${error.message}`);
}
writeFileSync(options.out, JSON.stringify(result, null, 2) + '\n');
