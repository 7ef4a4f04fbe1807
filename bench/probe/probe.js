// Measuring probe, loaded by the probed page before the page's own script.
// It notes when the page first rendered and when the dashboard was complete,
// posts those instants (wall clock, ms) to the bench listener, then waits for
// orders to tour every view, reporting each finished round.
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

  async function tour(routes) {
    for (;;) {
      const order = await (await fetch(BENCH + 'next')).json();
      try {
        for (let round = 0; round < order.rounds; round += 1) {
          for (const hash of routes) await showView(hash);
        }
        await showView('#/');
        await post('round-done', { ok: true, rounds: order.rounds });
      } catch (error) {
        await post('round-done', { ok: false, error: String(error) });
      }
    }
  }

  function report() {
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
