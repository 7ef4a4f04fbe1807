// Interaction latency (figures 14 and 15): the probed host and Chromium in
// app mode show the same probed page against the same local API listener.
// - View switch: the probe clicks sidebar entries in turn (every view, 60
//   switches a run); each sample runs from the click to the first frame that
//   shows the view with its data, held for a second frame.
// - Search: in the Projects view with 100 projects, the probe types words
//   into the search field and takes them back (50 keystrokes a run); each
//   sample runs from the field's input event to the first frame whose grid
//   holds the cards the text leaves.
// A sample ends when that frame is on the screen, as
// bench/frame_watch/frame_watch.cc sees it on the X server (`presentedMs`);
// the probe's own instant after the page's work on the frame is kept beside
// it (`ms`).
// Each program starts its clicks or keystrokes once its process tree has
// settled after start-up. Runs alternate between the programs; every run has its own X server and
// fresh data folders. Run it in a private network namespace: it listens on
// localhost:4000 and 4173.
//
// node bench/interaction.mjs --probed EXE --frame-watch EXE --page DIR --policy FILE --out FILE [--runs N]
import { writeFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { parseArgs } from 'node:util';
import { manyProjects, searchShows } from './lib/many-projects.mjs';
import { quietTree } from './lib/process-tree.mjs';
import { inSession } from './lib/session.mjs';
import { median, percentile, sleep } from './lib/stats.mjs';
import { parseFrames, withPresented } from './lib/presented.mjs';
import { chromiumApp, servePage } from './lib/chromium-app.mjs';

const { values: options } = parseArgs({
  options: {
    probed: { type: 'string' },
    'frame-watch': { type: 'string' },
    page: { type: 'string' },
    policy: { type: 'string' },
    out: { type: 'string' },
    runs: { type: 'string', default: '3' },
  },
});
for (const name of ['probed', 'frame-watch', 'page', 'policy', 'out']) {
  if (!options[name]) throw new Error(`--${name} is required`);
}
const RUNS = Number(options.runs);
const SWITCHES = 60;
const PROJECTS = 100;
// Typed, then taken back one character at a time: 50 keystrokes.
const WORDS = ['ledger', 'tide', 'gtk', 'sync', 'rust', 'quay'];
const WAIT_MS = 60_000;
const ORDER_WAIT_MS = 300_000;

const watchFrames = resolve(options['frame-watch']);
const SUBJECTS = [{ name: 'host', argv: () => [resolve(options.probed)] }, chromiumApp].map((subject) => ({
  ...subject,
  watchFrames,
}));
// How long the last frames may take to be seen on the screen after the page reported them.
const PRESENTED_WAIT_MS = 10_000;

/** Each keystroke's field text and the number of cards it leaves. */
function typingOrder() {
  const projects = manyProjects('http://localhost:4000', PROJECTS);
  const texts = WORDS.flatMap((word) => [
    ...Array.from(word, (_, i) => word.slice(0, i + 1)),
    ...Array.from(word, (_, i) => word.slice(0, word.length - i - 1)),
  ]);
  const steps = texts.map((text) => ({ text, cards: projects.filter((p) => searchShows(p, text)).length }));
  return { allCards: PROJECTS, steps };
}

const KEYSTROKES = typingOrder();
const p95Of = (samples, key = 'presentedMs') =>
  percentile(
    samples.map((s) => s[key]),
    95,
  );

// Gives the page an order and returns the samples of its report, each with
// the instant its frame was seen on the screen.
async function timed({ listener, run }, report, order) {
  listener.reports.delete(report);
  listener.order(order);
  await listener.waitFor((l) => l.reports.has(report), ORDER_WAIT_MS);
  const done = JSON.parse(listener.reports.get(report));
  if (!done.ok) throw new Error(`${report}: ${done.error}`);
  const presented = () => withPresented(done.samples, parseFrames(run.framesText()));
  const deadline = Date.now() + PRESENTED_WAIT_MS;
  let samples = presented();
  while (samples.some((s) => s.presentedMs === null) && Date.now() < deadline) {
    await sleep(20);
    samples = presented();
  }
  const unseen = samples.findIndex((s) => s.presentedMs === null);
  if (unseen >= 0) throw new Error(`${report}: the frame of sample ${unseen + 1} was not seen on the screen`);
  return samples;
}

// One run of one program: the switches on the demo data, then, in a fresh
// session with 100 projects, the keystrokes.
async function runOnce(subject) {
  // Clicks and keystrokes come once start-up is over, as a person's do:
  // what start-up leaves running (first frames, the page's warming of its
  // text faces) is start-up's cost, not the interaction's.
  const started = async ({ listener, run }) => {
    const { pid } = await run.started;
    await listener.waitFor((l) => l.reports.has('/bench/timeline'), WAIT_MS);
    await quietTree(pid);
  };
  const switches = await inSession(subject, async (session) => {
    await started(session);
    return { samples: await timed(session, '/bench/switches-done', { switches: SWITCHES }) };
  });
  const typing = await inSession({ ...subject, projects: PROJECTS }, async (session) => {
    await started(session);
    return { samples: await timed(session, '/bench/keystrokes-done', { keystrokes: KEYSTROKES }) };
  });
  return { switches, typing };
}

function summary(runs, key) {
  const good = runs.map((run) => run[key]).filter((r) => r.error === undefined);
  const errors = runs.map((run) => run[key].error).filter(Boolean);
  if (good.length === 0) return { successful: 0, errors };
  const all = good.flatMap((r) => r.samples.map((s) => s.presentedMs));
  const inPage = good.flatMap((r) => r.samples.map((s) => s.ms));
  return {
    successful: good.length,
    samples: all.length,
    p50Ms: median(all),
    p95Ms: percentile(all, 95),
    runP95Ms: good.map((r) => p95Of(r.samples)),
    inPageP50Ms: median(inPage),
    inPageP95Ms: percentile(inPage, 95),
    errors,
    runs: good,
  };
}

const pageServer = await servePage(options.page, options.policy);
const runs = Object.fromEntries(SUBJECTS.map((subject) => [subject.name, []]));
try {
  for (let round = 0; round < RUNS; round += 1) {
    const order = SUBJECTS.map((_, i) => SUBJECTS[(round + i) % SUBJECTS.length]);
    for (const subject of order) {
      const result = await runOnce(subject);
      runs[subject.name].push(result);
      const shown = (r) =>
        r.error ?? `p95 ${p95Of(r.samples).toFixed(1)} ms (in the page ${p95Of(r.samples, 'ms').toFixed(1)} ms)`;
      console.error(
        `interaction: round ${round + 1}/${RUNS} ${subject.name}: switch ${shown(result.switches)}, search ${shown(result.typing)}`,
      );
    }
  }
} finally {
  await pageServer.close();
}

const results = Object.fromEntries(
  SUBJECTS.map((s) => [
    s.name,
    { switches: summary(runs[s.name], 'switches'), typing: summary(runs[s.name], 'typing') },
  ]),
);
writeFileSync(options.out, JSON.stringify({ runs: RUNS, switchesPerRun: SWITCHES, ...results }, null, 2) + '\n');
