// Measuring probe, loaded by the probed page before the page's own script.
// It notes when the page first rendered and when the dashboard was complete,
// posts those instants (wall clock, ms) to the bench listener, then waits for
// orders: to tour every view (reporting each finished round), or to time
// sidebar clicks or keystrokes in the project search.
(() => {
  const BENCH = 'http://localhost:4000/bench/';
  const VIEW_WAIT_MS = 15000;
  // A featured card's link to its project.
  const FEATURED = '.grid-cols-3 a[href^="#/projects?slug="]';
  const wall = () => performance.timeOrigin + performance.now();
  // This script is the document's first: it runs as soon as the host has
  // served the start of the document and the parser reached it.
  const marks = { probeStartMs: wall(), visibleAtStart: document.visibilityState === 'visible' };

  const post = (name, body) => fetch(BENCH + name, { method: 'POST', body: JSON.stringify(body) });

  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'visible' && marks.visibleMs === undefined) marks.visibleMs = wall();
  });

  // All four counters filled and at least one featured card shown.
  function dashboardComplete() {
    const counters = document.querySelectorAll('.grid-cols-4 > .card');
    if (counters.length !== 4) return false;
    const figures = [...document.querySelectorAll('.grid-cols-4 .tabular')];
    if (figures.length !== 3 || figures.some((f) => f.textContent.trim() === '—')) return false;
    if (!counters[3].textContent.includes('v')) return false;
    return document.querySelector(FEATURED) !== null;
  }

  const busy = () => document.querySelector('[role="status"] .animate-spin, [role="alert"]') !== null;

  // Resolves once the view at `hash` shows its content: a heading and no
  // loading line, over two frames in a row.
  function showView(hash) {
    return new Promise((resolve, reject) => {
      const started = performance.now();
      let quiet = 0;
      location.hash = hash;
      const check = () => {
        const ready = !busy() && document.querySelector('main h1, main h2') !== null;
        quiet = ready ? quiet + 1 : 0;
        if (quiet >= 2) return resolve();
        if (performance.now() - started > VIEW_WAIT_MS) return reject(new Error(`${hash} did not settle`));
        requestAnimationFrame(check);
      };
      requestAnimationFrame(check);
    });
  }

  // A square in the top left corner whose colour names each timed frame, so
  // that bench/frame_watch/frame_watch.cc can tell when that frame reached
  // the screen: in Chromium other threads and processes raster and show a
  // frame after the page's own work on it is done. Each channel is full or
  // off; tags 1 to 6 in turn (7, white, and 0, black, name nothing). Magenta
  // (5) is the first, which the watcher looks for.
  const TAGS = 6;
  let tagSquare = null;
  let frames = 0;
  function placeTagSquare() {
    tagSquare = document.createElement('div');
    tagSquare.setAttribute('aria-hidden', 'true');
    tagSquare.style.cssText =
      'position:fixed;left:0;top:0;width:6px;height:6px;z-index:2147483647;pointer-events:none;background:#f0f';
    document.documentElement.append(tagSquare);
  }
  function tagFrame() {
    frames += 1;
    const tag = 1 + (frames % TAGS);
    tagSquare.style.background = `rgb(${tag & 1 ? 255 : 0},${tag & 2 ? 255 : 0},${tag & 4 ? 255 : 0})`;
    return { frameTag: tag, frameWallMs: wall() };
  }

  // Resolves once a frame has been drawn, with what `shows()` held for the
  // state that frame painted (read in its animation callback), the tag and
  // callback instant of a frame that showed it, and the instant after it: a task
  // queued from the callback runs after the page's style, layout and paint of
  // the frame.
  const nextFrame = (shows) =>
    new Promise((resolve) => {
      requestAnimationFrame(() => {
        const shown = shows();
        // Only a frame that shows what is waited for changes the square: a
        // change in every frame would make each of them a frame to draw.
        const tag = shown ? tagFrame() : {};
        const channel = new MessageChannel();
        channel.port1.onmessage = () => resolve({ shown, atMs: performance.now(), ...tag });
        channel.port2.postMessage(0);
      });
    });

  // The first frame after the start that shows `shows()`: { ms } after the
  // start, with the frame's tag and callback instant and the start's wall
  // clock instant (for bench/lib/presented.mjs). With `steady`, only if the
  // frame after it shows it too (a view that flashes its content before a
  // loading line does not count as shown).
  async function frameShowing(startedMs, startWallMs, shows, steady) {
    let first = null;
    for (;;) {
      const frame = await nextFrame(shows);
      if (frame.shown && (!steady || first !== null)) {
        const { atMs, frameTag, frameWallMs } = first ?? frame;
        return { ms: atMs - startedMs, startWallMs, frameTag, frameWallMs };
      }
      first = frame.shown ? frame : null;
      if (frame.atMs - startedMs > VIEW_WAIT_MS) throw new Error(`not shown within ${VIEW_WAIT_MS} ms`);
    }
  }

  const sidebarLinks = () => [
    .../** @type {NodeListOf<HTMLAnchorElement>} */ (document.querySelectorAll('aside a[href^="#/"]')),
  ];
  const title = () => document.querySelector('main h1')?.textContent ?? '';

  // Clicks each sidebar entry in turn, `count` times in all, starting after
  // the current view's; each sample runs from the click to the first frame
  // that shows the view with its data.
  async function timedSwitches(count) {
    const links = sidebarLinks();
    let at = links.findIndex((link) => link.getAttribute('aria-current') === 'page');
    const samples = [];
    for (let i = 0; i < count; i += 1) {
      at = (at + 1) % links.length;
      const link = links[at];
      const before = title();
      const startedMs = performance.now();
      const startWallMs = wall();
      link.click();
      const shows = () =>
        link.getAttribute('aria-current') === 'page' && !busy() && title() !== '' && title() !== before;
      samples.push({ view: link.getAttribute('href'), ...(await frameShowing(startedMs, startWallMs, shows, true)) });
    }
    return samples;
  }

  // The search hides the cards it leaves out.
  const cardCount = () => document.querySelectorAll('main article:not([hidden])').length;

  // Types into the Projects view's search field: each step sets the field's
  // text as a keystroke would and fires its input event; each sample runs
  // from that event to the first frame whose grid holds the cards the text
  // should leave (the order says how many).
  async function timedKeystrokes({ allCards, steps }) {
    const projects = sidebarLinks().find((link) => link.getAttribute('href') === '#/projects');
    if (!projects) throw new Error('no sidebar entry for #/projects');
    projects.click();
    await frameShowing(performance.now(), wall(), () => !busy() && cardCount() === allCards, true);
    const field = /** @type {HTMLInputElement | null} */ (document.querySelector('main input[type=search]'));
    if (!field) throw new Error('no search field');
    field.focus();
    const samples = [];
    for (const step of steps) {
      const deleting = step.text.length < field.value.length;
      const startedMs = performance.now();
      const startWallMs = wall();
      field.value = step.text;
      field.dispatchEvent(
        new InputEvent('input', {
          bubbles: true,
          inputType: deleting ? 'deleteContentBackward' : 'insertText',
          data: deleting ? null : step.text.slice(-1),
        }),
      );
      samples.push({
        text: step.text,
        cards: step.cards,
        ...(await frameShowing(startedMs, startWallMs, () => cardCount() === step.cards, false)),
      });
    }
    return samples;
  }

  async function tour(routes) {
    for (;;) {
      const order = await (await fetch(BENCH + 'next')).json();
      try {
        if (order.switches) {
          await post('switches-done', { ok: true, samples: await timedSwitches(order.switches) });
          continue;
        }
        if (order.keystrokes) {
          await post('keystrokes-done', { ok: true, samples: await timedKeystrokes(order.keystrokes) });
          continue;
        }
        for (let round = 0; round < order.rounds; round += 1) {
          for (const hash of routes) await showView(hash);
        }
        await showView('#/');
        await post('round-done', { ok: true, rounds: order.rounds });
      } catch (error) {
        const report = order.switches ? 'switches-done' : order.keystrokes ? 'keystrokes-done' : 'round-done';
        await post(report, { ok: false, error: String(error) });
      }
    }
  }

  function report() {
    placeTagSquare();
    const nav = /** @type {PerformanceNavigationTiming | undefined} */ (performance.getEntriesByType('navigation')[0]);
    const script = /** @type {PerformanceResourceTiming[]} */ (performance.getEntriesByType('resource')).find(
      (entry) => entry.initiatorType === 'script' && !entry.name.endsWith('/probe.js'),
    );
    const at = (t) => (t ? performance.timeOrigin + t : null);
    const slug = document.querySelector(FEATURED)?.getAttribute('href') ?? '#/projects';
    const routes = [
      '#/overview',
      '#/projects',
      slug,
      '#/apps',
      '#/skills',
      '#/experience',
      '#/resume',
      '#/contact',
      '#/settings',
      '#/',
    ];
    post('timeline', {
      ...marks,
      timeOriginMs: performance.timeOrigin,
      documentResponseStartMs: at(nav?.responseStart),
      documentResponseEndMs: at(nav?.responseEnd),
      scriptResponseEndMs: at(script?.responseEnd),
      domContentLoadedMs: at(nav?.domContentLoadedEventStart),
      navigation: nav?.toJSON(),
      routes,
    }).then(() => tour(routes));
  }

  const observer = new MutationObserver(() => {
    if (marks.firstRenderMs === undefined && document.getElementById('root')?.firstChild) {
      marks.firstRenderMs = wall();
    }
    if (marks.completeMs === undefined && dashboardComplete()) {
      marks.completeMs = wall();
      observer.disconnect();
      requestAnimationFrame(() => {
        marks.completeFrameMs = wall();
        report();
      });
    }
  });
  observer.observe(document, { childList: true, subtree: true, characterData: true });
})();
