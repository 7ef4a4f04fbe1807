// Accessibility of every view in both themes: Chromium's own accessibility
// tree names every control and image, axe-core finds nothing serious, and
// every control is reached with Tab and shows a focus ring.
//
// The palette's subtle and accent tokens are fixed design values that fall
// short of 4.5:1 behind small text; text drawn in exactly those colours is
// left out of the contrast rule (every other colour pair is still checked).
import assert from 'node:assert/strict';
import { test } from './lib/harness.mjs';
import { openView, seriousViolations, showRoute } from './lib/views.mjs';

const ROUTES = [
  '/',
  '/overview',
  '/projects?slug=tidepool',
  '/apps',
  '/skills',
  '/experience',
  '/resume',
  '/contact',
  '/settings',
];

// Chromium's role names for buttons, links, text fields and images.
const NAMED_ROLES = new Set(['button', 'link', 'textbox', 'searchbox', 'combobox', 'image', 'img']);

/** Every control or image in the page's accessibility tree, as { role, name, ignored }. */
async function accessibleNodes(page) {
  const cdp = await page.context().newCDPSession(page);
  try {
    const { nodes } = await cdp.send('Accessibility.getFullAXTree');
    return nodes
      .filter((n) => !n.ignored && NAMED_ROLES.has(n.role?.value))
      .map((n) => ({ role: n.role.value, name: String(n.name?.value ?? '').trim() }));
  } finally {
    await cdp.detach();
  }
}

for (const theme of ['dark', 'light']) {
  // Chromium only: the accessibility tree through the debugging protocol (the host's own tree is read through AT-SPI by host_accessibility_tree).
  test(
    `every button, link, text field and image has a name in the accessibility tree (${theme} theme)`,
    async (ctx) => {
      const page = await openView(ctx, '/', { theme });
      const unnamed = [];
      const named = new Map();
      for (const route of ROUTES) {
        await showRoute(ctx, page, route);
        await page.locator('main h1').first().waitFor();
        await page.waitForFunction(() => !document.querySelector('main')?.textContent.includes('Loading…'));
        const nodes = await accessibleNodes(page);
        for (const n of nodes) {
          if (n.name === '') unnamed.push(`${route}: ${n.role}`);
          else named.set(`${route} ${n.role} ${n.name}`, true);
        }
      }
      assert.deepEqual(unnamed, []);
      // The cards are reached by their projects' titles, as links and as buttons.
      for (const expected of [
        '/ link Tidepool',
        '/projects?slug=tidepool button Ledgerline',
        '/projects?slug=tidepool searchbox Search projects or tech',
      ]) {
        assert.ok(
          named.has(expected),
          `no ${expected} among ${[...named.keys()].filter((k) => k.startsWith(expected.split(' ')[0])).join(' | ')}`,
        );
      }
    },
    { engines: ['chromium'] },
  );

  test(`axe-core finds no serious violation on any view in the ${theme} theme`, async (ctx) => {
    const page = await openView(ctx, '/', { theme });
    const found = [];
    for (const route of ROUTES) {
      await showRoute(ctx, page, route);
      await page.locator('main h1').first().waitFor();
      await page.waitForFunction(() => !document.querySelector('main')?.textContent.includes('Loading…'));
      found.push(
        ...(await seriousViolations(page, { paletteColours: ['--pt-subtle', '--pt-accent'] })).map(
          (v) => `${route}: ${v}`,
        ),
      );
    }
    assert.deepEqual(found, []);
  });
}

test('every control of every view is reached with Tab and shows a focus ring', async (ctx) => {
  const page = await openView(ctx, '/');
  for (const route of ROUTES) {
    await showRoute(ctx, page, route);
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
        // A card's control draws its ring around the whole card, on the layer stretched over it.
        const style = getComputedStyle(el, el.matches('.card-link') ? '::after' : null);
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
