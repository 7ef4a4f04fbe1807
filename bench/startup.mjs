// Cold start and memory of the host, the bare WebKitGTK baseline and Chromium
// in app mode, all showing the same built page against a local API listener,
// and the start-up timeline of the probed host (the host around the same
// page with a measuring probe). Runs alternate between the programs, in a
// rotating order; every run has its own X server and fresh data folders. Run
// it in a private network namespace: it listens on localhost:4000 and 4173.
//
// node bench/startup.mjs --host EXE --baseline EXE --page DIR --policy FILE --out FILE
//                        [--probed EXE] [--engine-painting EXE] [--runs N] [--settle-ms MS]
import { writeFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { parseArgs } from 'node:util';
import { dashboardLoaded, dashboardRequests, isApiRequest } from './lib/dashboard.mjs';
import { startedMs, treeMemory } from './lib/process-tree.mjs';
import { inSession } from './lib/session.mjs';
import { median, sleep } from './lib/stats.mjs';
import { chromiumApp, servePage } from './lib/chromium-app.mjs';

const { values: options } = parseArgs({
  options: {
    host: { type: 'string' },
    baseline: { type: 'string' },
    page: { type: 'string' },
    policy: { type: 'string' },
    out: { type: 'string' },
    probed: { type: 'string' },
    'engine-painting': { type: 'string' },
    runs: { type: 'string', default: '9' },
    'settle-ms': { type: 'string', default: '2000' },
  },
});
for (const name of ['host', 'baseline', 'page', 'policy', 'out']) {
  if (!options[name]) throw new Error(`--${name} is required`);
}
const RUNS = Number(options.runs);
const SETTLE_MS = Number(options['settle-ms']);
const WAIT_MS = 60_000;

const TIMELINE_REPORT = '/bench/timeline';

const SUBJECTS = [
  { name: 'host', argv: () => [resolve(options.host)] },
  { name: 'baseline', argv: () => [resolve(options.baseline), resolve(options.page)] },
  chromiumApp,
  ...(options.probed ? [{ name: 'probed', argv: () => [resolve(options.probed)], timeline: true }] : []),
  // The probed host built to composite as on a machine with a GPU: what such
  // a machine gets.
  ...(options['engine-painting']
    ? [{ name: 'enginePainting', argv: () => [resolve(options['engine-painting'])] }]
    : []),
];

// When the program's first process of the given name started, in ms after
// its exec (one clock tick of resolution), or null.
function helperStartMs(memory, name, rootStartedMs) {
  const helper = memory.processes.find((p) => p.name === name);
  if (!helper) return null;
  try {
    return startedMs(helper.pid) - rootStartedMs;
  } catch {
    return null;
  }
}

// The probed host's start-up, in ms after exec: from the X server (window
// mapped), the kernel (helper processes started), the probe's report (first
// byte of the document, first render, dashboard complete) and the listener.
function timeline({ execAtMs, report, mapsMs, listener, helpers }) {
  const after = (wallMs) => (wallMs == null ? null : wallMs - execAtMs);
  const requests = dashboardRequests(listener);
  return {
    windowMappedMs: after(mapsMs.find((t) => t >= execAtMs)),
    ...helpers,
    firstByteMs: after(report.documentResponseStartMs ?? report.probeStartMs),
    scriptLoadedMs: after(report.scriptResponseEndMs),
    scriptEvaluatedMs: after(report.firstRenderMs),
    firstApiRequestMs: after(requests[0]?.atMs),
    lastApiRequestMs: after(requests.at(-1)?.atMs),
    dashboardCompleteMs: after(report.completeMs),
    completeFrameMs: after(report.completeFrameMs),
    pageVisibleMs: report.visibleAtStart ? after(report.timeOriginMs) : after(report.visibleMs),
  };
}

// One run: start the program, time its first API request, wait for the
// dashboard to load and settle, then measure the memory of its process tree.
function runOnce(subject) {
  const session = { name: subject.name, argv: subject.argv, watchMaps: subject.timeline === true };
  return inSession(session, async ({ listener, run }) => {
    const { pid, execAtMs } = await run.started;
    const rootStartedMs = startedMs(pid);
    await listener.waitFor((l) => l.requests.some(isApiRequest), WAIT_MS);
    const first = listener.requests.find(isApiRequest);
    await listener.waitFor(dashboardLoaded, WAIT_MS);
    if (subject.timeline) await listener.waitFor((l) => l.reports.has(TIMELINE_REPORT), WAIT_MS);
    await sleep(SETTLE_MS);
    const memory = treeMemory(pid);
    const helpers = {
      webProcessUpMs: helperStartMs(memory, 'WebKitWebProces', rootStartedMs),
      networkProcessUpMs: helperStartMs(memory, 'WebKitNetworkPr', rootStartedMs),
    };
    /** @type {Record<string, any>} */
    const result = { startMs: first.atMs - execAtMs, firstRequest: first.url, ...memory, helpers };
    if (subject.timeline) {
      const report = JSON.parse(listener.reports.get(TIMELINE_REPORT));
      result.timeline = timeline({ execAtMs, report, mapsMs: run.mapsMs(), listener, helpers });
      result.probeReport = report;
    }
    return result;
  });
}

// The median of each timeline entry over the runs that have it.
function medianTimeline(good) {
  const withTimeline = good.filter((run) => run.timeline);
  if (withTimeline.length === 0) return undefined;
  const keys = Object.keys(withTimeline[0].timeline);
  return Object.fromEntries(
    keys.map((key) => {
      const values = withTimeline.map((run) => run.timeline[key]).filter((v) => v != null);
      return [key, values.length > 0 ? median(values) : null];
    }),
  );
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
    timeline: medianTimeline(good),
    runs,
  };
}

// Chromium gets the page as the host serves it, policy included.
const pageServer = await servePage(options.page, options.policy);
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
