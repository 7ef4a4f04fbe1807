// Helpers of the per-view suites: open a view and wait until its loads have
// settled, read what it shows, watch outside links, run axe-core.
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { createRequire } from 'node:module';
import { eventually } from './harness.mjs';

const require = createRequire(import.meta.url);

/**
 * Opens `fragment` in a fresh page (optionally with a stored theme) and waits until nothing is loading.
 * @param {any} ctx
 * @param {string} fragment
 * @param {{ theme?: string, apiBase?: string }} [options]
 */
export async function openView(ctx, fragment, { theme, apiBase } = {}) {
  const page = await ctx.newPage();
  // Outside links open in tabs; they must never reach beyond this machine.
  // (The host hands them to a launcher that only records them.)
  if (ctx.engine === 'chromium')
    await page.context().route(/^https?:\/\/(?!(localhost|127\.0\.0\.1)[:/])/, (route) => route.abort());
  if (theme || apiBase) {
    await page.addInitScript(
      ([t, b]) => {
        if (t) localStorage.setItem('portfolio.theme', t);
        if (b) localStorage.setItem('portfolio.apiBase', b);
      },
      [theme, apiBase],
    );
  }
  await page.goto(ctx.url(fragment));
  await settled(page);
  return page;
}

/**
 * Moves an open page to `fragment` and waits until that route's view is the
 * one on screen and nothing loads. A route change only moves the hash, so
 * right after `goto` the previous view may still be shown; the view and the
 * sidebar's current link change in the same render.
 * @param {any} ctx
 * @param {import('playwright-core').Page} page
 * @param {string} fragment
 */
export async function showRoute(ctx, page, fragment) {
  await page.goto(ctx.url(fragment));
  const href = `#${fragment.split('?')[0]}`;
  await eventually(async () =>
    assert.equal(await page.locator('aside a[aria-current=page]').getAttribute('href'), href),
  );
  await settled(page);
}

/** Waits until the content area shows no loading line. */
export function settled(page) {
  const loading = page.locator('main [role=status]', { hasText: 'Loading…' });
  // Ten thousand rows take long to draw on a busy machine (the host runs
  // script without a JIT); the bound only keeps a hung load from holding the run.
  return eventually(async () => assert.equal(await loading.count(), 0, 'still loading'), { giveUpMs: 180_000 });
}

/** The content area's visible text, with every run of whitespace as one space. */
export const mainText = async (page) => (await page.locator('main').innerText()).replace(/\s+/g, ' ');

/** Waits until the content area's text satisfies `check` (an assertion). */
export function until(page, check) {
  return eventually(async () => {
    const text = await mainText(page);
    check(text);
    return text;
  });
}

export const includes = (needle) => (text) =>
  assert.ok(text.includes(needle), `missing: ${needle}\n--- in ---\n${text.slice(0, 2000)}`);

/**
 * Runs `act` and resolves with the address it opens outside the page: the
 * new tab's in Chromium, the one the host hands to its URL launcher.
 */
export async function openedTab(page, act) {
  if (page.host) {
    const launched = async () => (await page.host.launches()).split('\n').filter(Boolean);
    const before = (await launched()).length;
    await act();
    return eventually(async () => {
      const lines = await launched();
      assert.ok(lines.length > before, 'nothing was handed to the launcher');
      // As a browser would load it: "https://site" is "https://site/".
      return new URL(JSON.parse(lines[before]).at(-1)).href;
    });
  }
  const [request] = await Promise.all([page.context().waitForEvent('request', (r) => r.isNavigationRequest()), act()]);
  return request.url();
}

/**
 * Presses a release's Download button and checks what follows: in Chromium a
 * tab opens at `url`; inside the host the file downloads in place, and
 * `where` (the release's row or box) ends showing it verified.
 */
export async function checkDownload(ctx, page, button, where, url) {
  if (ctx.engine === 'webkit') {
    await button.click();
    await eventually(async () => includes('Verified ✓')(await where.innerText()), { giveUpMs: 120_000 });
  } else {
    assert.equal(await openedTab(page, () => button.click()), url);
  }
}

/**
 * Waits until the page has had `count` answers from `url` in all (its
 * resource timing lists each answer once its last byte arrived), then lets
 * it run a few turns of its event loop, so that it has done with them: what
 * it shows then is what it made of them.
 */
export async function answerTakenIn(page, url, count = 1) {
  await eventually(async () =>
    assert.equal(
      await page.evaluate((u) => performance.getEntriesByName(u, 'resource').length, url),
      count,
      `answers from ${url} that reached the page`,
    ),
  );
  for (let turn = 0; turn < 3; turn++) {
    await page.evaluate(
      () =>
        new Promise((resolve) => {
          const channel = new MessageChannel();
          channel.port1.onmessage = () => resolve(undefined);
          channel.port2.postMessage(0);
        }),
    );
  }
}

/** Presses the error card's Retry after lifting every fault, and waits for `expected`. */
export async function retryRecovers(ctx, page, expected, card = page.getByRole('alert')) {
  ctx.api.clearFaults();
  await card.getByRole('button', { name: 'Retry' }).click();
  await until(page, includes(expected));
}

let axeSource;
/**
 * The serious and critical axe-core violations of the page, as "rule: targets"
 * lines. `paletteColours` names design tokens whose own text colour is exempt
 * from the contrast rule; any other contrast failure still counts.
 */
export async function seriousViolations(page, { paletteColours = [] } = {}) {
  axeSource ??= await readFile(require.resolve('axe-core/axe.min.js'), 'utf8');
  // Evaluated through the debugging protocol, so the page's script policy does not apply.
  await page.evaluate(axeSource);
  const violations = await page.evaluate(async (tokens) => {
    const probe = document.createElement('span');
    document.body.append(probe);
    const exempt = tokens.map((t) => {
      probe.style.color = `var(${t})`;
      return getComputedStyle(probe).color;
    });
    probe.remove();
    const result = await window.axe.run(document, { resultTypes: ['violations'] });
    return result.violations.map((v) => ({
      id: v.id,
      impact: v.impact,
      targets: v.nodes
        .filter((n) => {
          if (v.id !== 'color-contrast') return true;
          const el = document.querySelector(n.target.join(' '));
          return !el || !exempt.includes(getComputedStyle(el).color);
        })
        .map((n) => n.target.join(' ')),
    }));
  }, paletteColours);
  return violations
    .filter((v) => (v.impact === 'serious' || v.impact === 'critical') && v.targets.length > 0)
    .map((v) => `${v.id}: ${v.targets.slice(0, 5).join(', ')}`);
}
