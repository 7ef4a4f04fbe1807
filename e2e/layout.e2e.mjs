// Every view holds from the smallest window to a large one: at the content
// area of the minimum window (960×640 less the menu bar) and of the default
// window, in both themes, with the project detail open and closed, nothing
// is wider than its box and nothing crosses the viewport. The minimum size
// is saved as screenshots (build/screenshots/min-<theme>-<view>.png).
import assert from 'node:assert/strict';
import { settled as animationsDone } from './lib/browser.mjs';
import { test } from './lib/harness.mjs';
import { showRoute } from './lib/views.mjs';

const VIEWS = [
  ['dashboard', '/'],
  ['overview', '/overview'],
  ['projects', '/projects'],
  ['projects-detail', '/projects?slug=ledgerline'],
  ['apps', '/apps'],
  ['skills', '/skills'],
  ['experience', '/experience'],
  ['resume', '/resume'],
  ['contact', '/contact'],
  ['settings', '/settings'],
];
const SIZES = [
  { width: 960, height: 615 },
  { width: 1280, height: 795 },
];

/**
 * What sticks out in the page: elements whose content is wider than their
 * box (text cut with an ellipsis or clamped to lines is meant to be), and
 * visible parts of elements that cross the viewport's left or right edge.
 */
function overflowing() {
  const describe = (el) => {
    const text = (el.textContent ?? '').trim().slice(0, 30);
    return `${el.tagName.toLowerCase()}.${[...el.classList].slice(0, 4).join('.')} "${text}"`;
  };
  // A box that clips only decoration (aria-hidden, such as the hero's glow) hides nothing that counts.
  const onlyDecorClipped = (el, style) => {
    if (style.overflowX === 'visible') return false;
    const box = el.getBoundingClientRect();
    return [...el.querySelectorAll('*')].every((d) => {
      if (d.closest('[aria-hidden=true]')) return true;
      const r = d.getBoundingClientRect();
      return r.width === 0 || (r.left >= box.left - 1 && r.right <= box.right + 1);
    });
  };
  const found = [];
  const width = document.documentElement.clientWidth;
  if (document.documentElement.scrollWidth > width) found.push(`the document scrolls sideways`);
  for (const el of document.body.querySelectorAll('*')) {
    if (!(el instanceof HTMLElement)) continue;
    const style = getComputedStyle(el);
    if (style.display === 'inline' || style.display === 'none' || style.display === 'contents') continue;
    const cut = style.textOverflow === 'ellipsis' || style.webkitLineClamp !== 'none';
    if (!cut && el.scrollWidth > el.clientWidth + 1 && el.clientWidth > 0 && !onlyDecorClipped(el, style)) {
      found.push(`content ${el.scrollWidth}px wide in a ${el.clientWidth}px box: ${describe(el)}`);
    }
    // The visible part: the box clipped by every ancestor that clips.
    let { left, right } = el.getBoundingClientRect();
    if (right - left <= 0) continue;
    for (let a = el.parentElement; a; a = a.parentElement) {
      const s = getComputedStyle(a);
      if (s.overflowX !== 'visible') {
        const r = a.getBoundingClientRect();
        left = Math.max(left, r.left);
        right = Math.min(right, r.right);
      }
    }
    if (right - left > 0 && (left < -0.5 || right > width + 0.5)) {
      found.push(`crosses the viewport (${Math.round(left)}..${Math.round(right)} of ${width}): ${describe(el)}`);
    }
  }
  return found;
}

for (const theme of ['dark', 'light']) {
  test(
    `layout: every view fits at 960×615 and 1280×795 in the ${theme} theme`,
    async (ctx) => {
      const found = [];
      for (const viewport of SIZES) {
        const page = await ctx.newPage({ viewport });
        await page.addInitScript((t) => localStorage.setItem('portfolio.theme', t), theme);
        for (const [name, route] of VIEWS) {
          await showRoute(ctx, page, route);
          await page.locator('main h1').first().waitFor();
          if (route.includes('slug=')) await page.getByRole('button', { name: 'Copy SHA-256' }).first().waitFor();
          await animationsDone(page);
          for (const problem of await page.evaluate(overflowing))
            found.push(`${viewport.width}×${viewport.height} ${route}: ${problem}`);
          if (viewport.width === 960) await ctx.screenshot(page, `min-${theme}-${name}`);
        }
      }
      assert.equal(found.length, 0, `\n${found.join('\n')}`);
    },
    { timeoutMs: 180_000 },
  );
}
