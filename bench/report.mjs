// Turns the raw outputs of one `make bench` run into build/bench/results.json
// (every figure with its budget and verdict) and a Markdown table on stdout.
// With --results, the table also replaces the run in that Markdown file; the
// notes below its marker line are written by hand and kept.
//
// node bench/report.mjs --dir build/bench --load-before "a b c" [--results bench/RESULTS.md]
import { execFileSync } from 'node:child_process';
import { readFileSync, statSync, writeFileSync } from 'node:fs';
import { cpus, loadavg } from 'node:os';
import { join } from 'node:path';
import { parseArgs } from 'node:util';

const { values: options } = parseArgs({
  options: { dir: { type: 'string' }, 'load-before': { type: 'string' }, results: { type: 'string' } },
});
const dir = options.dir;

// Each reader returns its input, or { error } when the step left nothing usable.
function readJson(name) {
  try {
    return JSON.parse(readFileSync(join(dir, name), 'utf8'));
  } catch (error) {
    return { error: `${name}: ${error.message}` };
  }
}

function readBundle() {
  try {
    const lines = readFileSync(join(dir, 'bundle.jsonl'), 'utf8').trim().split('\n');
    return { files: lines.map((line) => JSON.parse(line)) };
  } catch (error) {
    return { error: `bundle.jsonl: ${error.message}` };
  }
}

const bytes = (n) => `${Math.round(n).toLocaleString('en-US')} B`;
const ratio = (r) => r.toFixed(3);
const ms = (n) => `${n.toFixed(0)} ms`;
const mib = (kib) => `${(kib / 1024).toFixed(0)} MiB`;

// A figure: `pass` is true or false when it has a budget, null when it is
// only reported. `value` is null when it could not be measured; a budgeted
// figure then fails.
/**
 * @param {string | number} id
 * @param {string} name
 * @param {{ value?: any, shown?: string, budget?: string | null, pass?: boolean | null, detail?: object, error?: any }} facts
 */
function figure(id, name, { value, shown, budget = null, pass = null, detail = {}, error }) {
  if (error !== undefined) {
    return { id, name, value: null, shown: `not measured: ${error}`, budget, pass: budget ? false : null, detail };
  }
  return { id, name, value, shown, budget, pass: budget ? pass : null, detail };
}

function bundleFigure(id, name, bundle, extension, limit) {
  const budget = `≤ ${bytes(limit)}`;
  if (bundle.error) return figure(id, name, { budget, error: bundle.error });
  const files = bundle.files.filter((file) => file.path.endsWith(extension));
  if (files.length !== 1) {
    return figure(id, name, { budget, error: `${files.length} ${extension} files in the bundle` });
  }
  const [file] = files;
  return figure(id, name, {
    value: file.stored,
    shown: `${bytes(file.stored)} (${bytes(file.decoded)} decoded)`,
    budget,
    pass: file.stored <= limit && file.decoded > 0,
    detail: file,
  });
}

function serveFigure(serve) {
  const budget = 'ratio ≤ 1.15';
  if (serve.error) return figure(3, 'Serving overhead (script)', { budget, error: serve.error });
  const medianOf = (name) => serve.benchmarks.find((b) => b.run_name === name && b.aggregate_name === 'median');
  const served = medianOf('BM_ServePageRequest');
  const bare = medianOf('BM_BareBrotliDecompress');
  if (!served || !bare || serve.benchmarks.some((b) => b.error_occurred)) {
    return figure(3, 'Serving overhead (script)', { budget, error: 'a benchmark failed or is missing' });
  }
  // CPU time: on a shared machine, wall time mostly measures the neighbours.
  const value = served.cpu_time / bare.cpu_time;
  return figure(3, 'Serving overhead (script)', {
    value,
    shown: `${ratio(value)} (${served.cpu_time.toFixed(0)} µs vs ${bare.cpu_time.toFixed(0)} µs CPU, medians)`,
    budget,
    pass: value <= 1.15,
    detail: {
      servedCpuUs: served.cpu_time,
      bareCpuUs: bare.cpu_time,
      servedWallUs: served.real_time,
      bareWallUs: bare.real_time,
      repetitions: served.repetitions,
    },
  });
}

const MIN_RUNS = 7;

// One program's successful runs' values of `key`, in run order.
const samples = (summary, key) =>
  summary.runs.filter((run) => run.error === undefined).map((run) => Math.round(run[key]));

function enoughRuns(startup, names) {
  if (startup.error) return startup.error;
  for (const name of names) {
    if (!(startup[name]?.successful >= MIN_RUNS)) {
      const failure = startup[name]?.runs?.find((run) => run.error)?.error ?? '';
      return `${name}: ${startup[name]?.successful ?? 0} successful runs, ${MIN_RUNS} needed ${failure}`;
    }
  }
  return null;
}

function startFigure(startup) {
  const name = 'Cold start to first API request, host / baseline';
  const budget = 'ratio ≤ 0.90';
  const error = enoughRuns(startup, ['host', 'baseline']);
  if (error) return figure(4, name, { budget, error });
  const value = startup.host.startMs / startup.baseline.startMs;
  return figure(4, name, {
    value,
    shown: `${ratio(value)} (${ms(startup.host.startMs)} vs ${ms(startup.baseline.startMs)}, medians of ${startup.host.successful})`,
    budget,
    pass: value <= 0.9,
    detail: {
      hostMs: startup.host.startMs,
      baselineMs: startup.baseline.startMs,
      hostRunsMs: samples(startup.host, 'startMs'),
      baselineRunsMs: samples(startup.baseline, 'startMs'),
    },
  });
}

function chromiumFigure(startup) {
  const name = 'Cold start, host / Chromium --app';
  const error = enoughRuns(startup, ['host', 'chromium']);
  if (error) return figure(5, name, { error });
  const value = startup.host.startMs / startup.chromium.startMs;
  return figure(5, name, {
    value,
    shown: `${ratio(value)} (${ms(startup.host.startMs)} vs ${ms(startup.chromium.startMs)}; host ${value < 1 ? 'faster' : 'not faster'})`,
    detail: {
      hostMs: startup.host.startMs,
      chromiumMs: startup.chromium.startMs,
      hostFaster: value < 1,
      chromiumRunsMs: samples(startup.chromium, 'startMs'),
    },
  });
}

function memoryFigure(startup) {
  const name = 'Memory of the process tree, host / baseline';
  const budget = 'PSS ratio ≤ 0.85; host < Chromium on RSS and PSS';
  const error = enoughRuns(startup, ['host', 'baseline', 'chromium']);
  if (error) return figure(6, name, { budget, error });
  const rss = startup.host.rssKiB / startup.baseline.rssKiB;
  const pss = startup.host.pssKiB / startup.baseline.pssKiB;
  const belowChromium = startup.host.rssKiB < startup.chromium.rssKiB && startup.host.pssKiB < startup.chromium.pssKiB;
  const tree = (s) => `${mib(s.rssKiB)} RSS / ${mib(s.pssKiB)} PSS in ${s.processes}`;
  return figure(6, name, {
    value: pss,
    shown:
      `PSS ${ratio(pss)}, RSS ${ratio(rss)} (host ${tree(startup.host)}, baseline ${tree(startup.baseline)}, ` +
      `Chromium ${tree(startup.chromium)}; medians; host ${belowChromium ? 'below' : 'NOT below'} Chromium)`,
    budget,
    pass: pss <= 0.85 && belowChromium,
    detail: {
      rssRatio: rss,
      pssRatio: pss,
      belowChromium,
      settleMs: startup.settleMs,
      ...Object.fromEntries(
        ['host', 'baseline', 'chromium'].map((s) => [
          s,
          {
            rssKiB: startup[s].rssKiB,
            pssKiB: startup[s].pssKiB,
            processes: startup[s].processes,
            rssRunsKiB: samples(startup[s], 'rssKiB'),
            pssRunsKiB: samples(startup[s], 'pssKiB'),
            lastRunProcesses: startup[s].runs.findLast((run) => run.error === undefined)?.processes,
          },
        ]),
      ),
    },
  });
}

// Figure 6b: the host composited as on a machine with a GPU, beside the probed
// host that paints as this machine's devices decide.
function gpuMemoryFigure(startup) {
  const name = 'Memory of the process tree composited as with a GPU, host / baseline';
  const budget = 'PSS ratio ≤ 0.90';
  const error = enoughRuns(startup, ['enginePainting', 'probed', 'baseline']);
  if (error) return figure('6b', name, { budget, error });
  const pss = startup.enginePainting.pssKiB / startup.baseline.pssKiB;
  const rss = startup.enginePainting.rssKiB / startup.baseline.rssKiB;
  const tree = (s) => `${mib(s.rssKiB)} RSS / ${mib(s.pssKiB)} PSS in ${s.processes}`;
  return figure('6b', name, {
    value: pss,
    shown:
      `PSS ${ratio(pss)}, RSS ${ratio(rss)} (host ${tree(startup.enginePainting)}, the same host painting as ` +
      `this machine decides ${tree(startup.probed)}, baseline ${tree(startup.baseline)}; medians)`,
    budget,
    pass: pss <= 0.9,
    detail: {
      pssRatio: pss,
      rssRatio: rss,
      ...Object.fromEntries(
        ['enginePainting', 'probed'].map((s) => [
          s,
          { rssKiB: startup[s].rssKiB, pssKiB: startup[s].pssKiB, pssRunsKiB: samples(startup[s], 'pssKiB') },
        ]),
      ),
    },
  });
}

function idleFigure(idle) {
  const name = 'Idle CPU of the process tree over 30 s on the loaded dashboard';
  const budget = '≤ 0.5 % of one core';
  if (idle.error) return figure(9, name, { budget, error: idle.error });
  const host = idle.host;
  if (!(host?.successful > 0)) {
    return figure(9, name, { budget, error: host?.runs?.find((run) => run.error)?.error ?? 'no run' });
  }
  const base = idle.baseline?.successful > 0 ? idle.baseline : null;
  const context = base
    ? `; baseline ${base.cpuPercent.toFixed(3)} %, ${base.wakeupsPerSecond.toFixed(1)} wake-ups/s`
    : '';
  return figure(9, name, {
    value: host.cpuPercent,
    shown:
      `${host.cpuPercent.toFixed(3)} % of a core, ${host.wakeupsPerSecond.toFixed(1)} wake-ups/s ` +
      `(median of ${host.successful} runs${context})`,
    budget,
    pass: host.cpuPercent <= 0.5,
    detail: idle,
  });
}

function growthFigure(growth) {
  const name = 'Growth: PSS after 20 rounds through every view / after the first';
  const budget = 'ratio ≤ 1.05';
  if (growth.error) return figure(10, name, { budget, error: growth.error });
  return figure(10, name, {
    value: growth.pssRatio,
    shown:
      `${ratio(growth.pssRatio)} (${mib(growth.afterFirstRound.pssKiB)} → ${mib(growth.afterLastRound.pssKiB)} PSS; ` +
      `${growth.routes.length} views a round, ${growth.tourSeconds.toFixed(0)} s)`,
    budget,
    pass: growth.pssRatio <= 1.05,
    detail: growth,
  });
}

function completeFigure(startup) {
  const name = "Cold start to the dashboard complete, host / baseline's first request";
  const error = enoughRuns(startup, ['probed', 'baseline']);
  if (error) return figure(11, name, { error });
  const line = startup.probed.timeline;
  if (!line?.dashboardCompleteMs) return figure(11, name, { error: 'no timeline from the probed host' });
  const value = line.dashboardCompleteMs / startup.baseline.startMs;
  const at = (key, label) => (line[key] == null ? null : `${label} ${ms(line[key])}`);
  const steps = [
    at('windowMappedMs', 'mapped'),
    at('webProcessUpMs', 'web process'),
    at('firstByteMs', 'first byte'),
    at('scriptEvaluatedMs', 'script evaluated'),
    at('firstApiRequestMs', 'first request'),
    at('lastApiRequestMs', 'last request'),
    at('dashboardCompleteMs', 'complete'),
  ].filter(Boolean);
  return figure(11, name, {
    value,
    shown: `${ratio(value)} (${ms(line.dashboardCompleteMs)} vs ${ms(startup.baseline.startMs)}; ${steps.join(', ')}; medians of ${startup.probed.successful})`,
    detail: {
      timelineMs: line,
      baselineHelpersMs: startup.baseline.runs.filter((run) => run.error === undefined).map((run) => run.helpers),
      probedRuns: startup.probed.runs,
    },
  });
}

function bridgeFigure(bridge) {
  const name = 'Bridge round trip (app_info) / fetch to own origin';
  if (bridge.error || !bridge.ok) return figure(7, name, { error: bridge.error ?? 'no report' });
  const perCallUs = (bridge.bridgeMs / bridge.calls) * 1000;
  const fetchUs = (bridge.fetchMs / bridge.calls) * 1000;
  return figure(7, name, {
    value: bridge.ratio,
    shown: `${ratio(bridge.ratio)} (${perCallUs.toFixed(0)} µs per call vs ${fetchUs.toFixed(0)} µs per fetch; median of ${bridge.rounds.length} rounds of ${bridge.calls})`,
    detail: { perCallUs, perFetchUs: fetchUs, rounds: bridge.rounds, appInfo: bridge.appInfo },
  });
}

function sizeFigure(bundle) {
  const name = 'Executable size, stripped release';
  const budget = '< bundle stored bytes + 2,000,000 B';
  if (bundle.error) return figure(8, name, { budget, error: bundle.error });
  let size;
  try {
    size = statSync(join(dir, 'host.stripped')).size;
  } catch (error) {
    return figure(8, name, { budget, error: error.message });
  }
  const stored = bundle.files.reduce((total, file) => total + file.stored, 0);
  const above = size - stored;
  return figure(8, name, {
    value: size,
    shown: `${bytes(size)} (${bytes(above)} above the bundle's ${bytes(stored)})`,
    budget,
    pass: above < 2_000_000,
    detail: { strippedBytes: size, bundleStoredBytes: stored, aboveBundleBytes: above },
  });
}

function downloadFigure(download) {
  const name = 'Verified 1 GiB download from loopback, host / curl to disk, host / (curl + sha256sum)';
  const budget = '≤ 1.25× curl; ≤ 0.6× curl + sha256sum; ≤ 0.5 s per GiB after the last byte; PSS +≤ 64 MiB';
  const big = download.big;
  if (download.error || !big?.ok) return figure(12, name, { budget, error: download.error ?? 'no report' });
  const pass = big.vsCurl <= 1.25 && big.vsByHand <= 0.6 && big.afterLastByteMsPerGiB <= 500 && big.pssGrowthMiB <= 64;
  return figure(12, name, {
    value: big.vsCurl,
    shown:
      `${ratio(big.vsCurl)} and ${ratio(big.vsByHand)} (host ${ms(big.hostMs)}, curl ${ms(big.curlMs)}, ` +
      `curl + sha256sum ${ms(big.byHandMs)}; ${ms(big.afterLastByteMsPerGiB)} after the last byte; ` +
      `PSS +${big.pssGrowthMiB.toFixed(0)} MiB; medians of ${big.samples.length})`,
    budget,
    pass,
    detail: big,
  });
}

function resumeFigure(download) {
  const name = 'A 256 MiB download dropped at 50 %: bytes the server sent / file size';
  const budget = 'ratio ≤ 1.05';
  const dropped = download.dropped;
  if (download.error || !dropped?.ok) return figure(13, name, { budget, error: download.error ?? 'no report' });
  return figure(13, name, {
    value: dropped.ratio,
    shown: `${ratio(dropped.ratio)} (${bytes(dropped.sent)} sent for ${bytes(dropped.size)})`,
    budget,
    pass: dropped.ratio <= 1.05,
    detail: dropped,
  });
}

function floodFigure(flood) {
  const name = 'A flood of forged bridge posts: the answer after it and the memory it took, host / bare WebKitGTK';
  const budget = 'answer ≤ 1.2× the baseline; PSS growth ≤ 0.5× the baseline';
  if (flood.error || !flood.ok) return figure(16, name, { budget, error: flood.error ?? 'no report' });
  const mibOf = (kib) => `${(kib / 1024).toFixed(0)} MiB`;
  return figure(16, name, {
    value: flood.answerRatio,
    shown:
      `${ratio(flood.answerRatio)} and ${ratio(flood.growthRatio)} (answer ${ms(flood.host.answerMs)} vs ` +
      `${ms(flood.baseline.answerMs)}; PSS +${mibOf(flood.host.growthKiB)} vs +${mibOf(flood.baseline.growthKiB)}; ` +
      `posts a handler took: ${flood.host.taken} vs ${flood.baseline.taken}; ` +
      `medians of ${flood.runs})`,
    budget,
    pass: flood.answerRatio <= 1.2 && flood.growthRatio <= 0.5,
    detail: flood,
  });
}

// Figures 14 and 15: the host's latency against Chromium's, same page, same
// run, each sample until its frame was on the screen; the probe's instant
// after the page's own work on that frame is reported beside it.
function latencyFigure(id, name, interaction, key, extraBudgetMs) {
  const budget = `host p95 ≤ 1.0× Chromium's p95${extraBudgetMs ? ` and ≤ ${extraBudgetMs} ms` : ''}`;
  if (interaction.error) return figure(id, name, { budget, error: interaction.error });
  const host = interaction.host?.[key];
  const chromium = interaction.chromium?.[key];
  for (const [subject, s] of [
    ['host', host],
    ['chromium', chromium],
  ]) {
    if (!(s?.successful > 0)) return figure(id, name, { budget, error: `${subject}: ${s?.errors?.[0] ?? 'no run'}` });
  }
  const value = host.p95Ms / chromium.p95Ms;
  const pass = value <= 1.0 && (!extraBudgetMs || host.p95Ms <= extraBudgetMs);
  const spread = (runs) => runs.map((v) => v.toFixed(0)).join(', ');
  return figure(id, name, {
    value,
    shown:
      `${ratio(value)} (p95 ${ms(host.p95Ms)} vs ${ms(chromium.p95Ms)}; p50 ${host.p50Ms.toFixed(1)} ms vs ` +
      `${chromium.p50Ms.toFixed(1)} ms; ${host.samples} and ${chromium.samples} samples; each run's p95: host ` +
      `${spread(host.runP95Ms)}, Chromium ${spread(chromium.runP95Ms)} ms; in the page, p95 ` +
      `${ms(host.inPageP95Ms)} vs ${ms(chromium.inPageP95Ms)})`,
    budget,
    pass,
    detail: { host, chromium },
  });
}

const bundle = readBundle();
const download = readJson('download.json');
const startup = readJson('startup.json');
const interaction = readJson('interaction.json');
const figures = [
  bundleFigure(1, 'Page script, Brotli bytes', bundle, '.js', 25_000),
  bundleFigure(2, 'Page style sheet, Brotli bytes', bundle, '.css', 4_870),
  serveFigure(readJson('serve.json')),
  startFigure(startup),
  chromiumFigure(startup),
  memoryFigure(startup),
  gpuMemoryFigure(startup),
  bridgeFigure(readJson('bridge.json')),
  sizeFigure(bundle),
  idleFigure(readJson('idle.json')),
  growthFigure(readJson('growth.json')),
  completeFigure(startup),
  downloadFigure(download),
  resumeFigure(download),
  latencyFigure(
    14,
    'View switch: a sidebar click to the view with its data on the screen, host / Chromium --app',
    interaction,
    'switches',
  ),
  latencyFigure(
    15,
    'Search: a keystroke to the filtered grid of 100 projects on the screen, host / Chromium --app',
    interaction,
    'typing',
    50,
  ),
  floodFigure(readJson('flood.json')),
];

const results = {
  generatedAt: new Date().toISOString(),
  machine: {
    cores: cpus().length,
    loadAverageBefore: options['load-before'] ?? null,
    loadAverageAfter: loadavg()
      .map((l) => l.toFixed(2))
      .join(' '),
  },
  figures,
};
writeFileSync(join(dir, 'results.json'), JSON.stringify(results, null, 2) + '\n');

const verdict = (f) => (f.pass === null ? 'reported' : f.pass ? 'pass' : '**FAIL**');
const lines = [
  '| # | figure | measured | budget | result |',
  '|---|---|---|---|---|',
  ...figures.map((f) => `| ${f.id} | ${f.name} | ${f.shown} | ${f.budget ?? '—'} | ${verdict(f)} |`),
  '',
  `${results.machine.cores} cores; load average ${results.machine.loadAverageBefore ?? '?'} before, ` +
    `${results.machine.loadAverageAfter} after the run (1, 5, 15 min).`,
];
console.log(lines.join('\n'));
if (options.results) writeResults(options.results, lines);

// The commit the figures belong to, and whether the tree differed from it.
function measuredCommit() {
  try {
    const git = (...args) => execFileSync('git', args, { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] });
    const commit = git('rev-parse', '--short', 'HEAD').trim();
    return git('status', '--porcelain', '--untracked-files=no').trim() ? `${commit} with local changes` : commit;
  } catch {
    return 'unknown (not a git checkout)';
  }
}

function writeResults(path, table) {
  const marker = '<!-- Notes: written by hand; `make bench` keeps everything below this line. -->';
  let notes = '';
  try {
    const previous = readFileSync(path, 'utf8');
    const at = previous.indexOf(marker);
    if (at >= 0) notes = previous.slice(at + marker.length).replace(/^\n+/, '');
  } catch {
    // No earlier results: the notes start empty.
  }
  const runs = ['BENCH_RUNS', 'BENCH_IDLE_RUNS', 'BENCH_FLOOD_RUNS', 'BENCH_DOWNLOAD_RUNS', 'BENCH_INTERACTION_RUNS']
    .filter((name) => process.env[name])
    .map((name) => `\`${name}=${process.env[name]}\``);
  const text = [
    '# Benchmark results',
    '',
    'The last `make bench` run, which rewrites this table; the README says how each figure is measured.',
    '',
    `Run at ${results.generatedAt} on commit ${measuredCommit()}` +
      (runs.length ? ` (${runs.join(', ')}; other counts at their defaults).` : ' (default run counts).'),
    '',
    ...table,
    '',
    marker,
    '',
    notes,
  ].join('\n');
  writeFileSync(path, text.replace(/\n*$/, '\n'));
}
