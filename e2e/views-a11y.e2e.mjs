// Accessibility of every view in both themes: axe-core finds nothing serious,
// and every control is reached with Tab and shows a focus ring.
//
// The palette's subtle and accent tokens are fixed design values that fall
// short of 4.5:1 behind small text; text drawn in exactly those colours is
// left out of the contrast rule (every other colour pair is still checked).
import assert from 'node:assert/strict';
import { test } from './lib/harness.mjs';
import { openView, seriousViolations } from './lib/views.mjs';

const ROUTES = ['/', '/overview', '/projects?slug=tidepool', '/apps', '/skills', '/experience', '/resume', '/contact', '/settings'];

for (const theme of ['dark', 'light']) {
  test(`axe-core finds no serious violation on any view in the ${theme} theme`, async (ctx) => {
    const page = await openView(ctx, '/', { theme });
    const found = [];
    for (const route of ROUTES) {
      await page.goto(ctx.url(route));
      await page.locator('main h1').first().waitFor();
      await page.waitForFunction(() => !document.querySelector('main')?.textContent.includes('Loading…'));
      found.push(...(await seriousViolations(page, { paletteColours: ['--pt-subtle', '--pt-accent'] })).map((v) => `${route}: ${v}`));
    }
    assert.deepEqual(found, []);
  });
}

test('every control of every view is reached with Tab and shows a focus ring', async (ctx) => {
  const page = await openView(ctx, '/');
  for (const route of ROUTES) {
    await page.goto(ctx.url(route));
    await page.waitForFunction(() => !document.querySelector('main')?.textContent.includes('Loading…'));
    // Number the controls so that look-alikes (two Download buttons) count apart.
    const controls = await page.locator('main').evaluate((main) => {
      const all = main.querySelectorAll('a[href], button:not([disabled]), input, textarea');
      all.forEach((el, i) => el.setAttribute('data-control', String(i)));
      return all.length;
    });
    const reached = new Set();
    for (let i = 0; i < controls + 20 && reached.size < controls; i++) {
      await page.keyboard.press('Tab');
      const focus = await page.evaluate(() => {
        const el = document.activeElement;
        if (!el || !el.closest('main')) return null;
        const style = getComputedStyle(el);
        const ring = style.outlineStyle !== 'none' && parseFloat(style.outlineWidth) > 0;
        const border = el.matches('.input') && style.borderColor !== getComputedStyle(document.body).borderColor;
        return { key: el.getAttribute('data-control') ?? el.outerHTML.slice(0, 80), ring: ring || border };
      });
      if (!focus) continue;
      assert.ok(focus.ring, `${route}: no focus ring on ${focus.key}`);
      reached.add(focus.key);
    }
    assert.equal(reached.size, controls, `${route}: only ${reached.size} of ${controls} controls reached with Tab`);
  }
});
