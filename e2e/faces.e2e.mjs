// The faces the page warms after start-up against the faces its views draw
// text in: a face a view uses and the list lacks is found on the first visit
// of that view, which is the wait the warming is there to take away.
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { test } from './lib/harness.mjs';
import { openView, settled, showRoute } from './lib/views.mjs';

const WARMED = JSON.parse(await readFile(new URL('../ui/styles/textFaces.json', import.meta.url), 'utf8'));

// The computed properties that set a face apart for the engine: the font
// itself, its variants and features, and whether letters are spaced (spaced
// text is set without ligatures, in a face of its own). The page's policy
// runs no script text, so the pages hand back these values, not a key.
const PROPERTIES = [
  'fontStyle',
  'fontWeight',
  'fontSize',
  'fontFamily',
  'fontVariantNumeric',
  'fontVariantLigatures',
  'fontFeatureSettings',
  'fontKerning',
  'letterSpacing',
];

/** @param {Record<string, string>} s */
function faceOf(s) {
  const spaced = s.letterSpacing !== 'normal' && parseFloat(s.letterSpacing) !== 0;
  return [...PROPERTIES.slice(0, -1).map((p) => s[p]), spaced ? 'spaced' : 'unspaced'].join(' | ');
}

/** The faces of every element that holds text and of every list marker. */
const drawnFaces = async (page) =>
  (
    await page.evaluate((properties) => {
      const read = (style) => Object.fromEntries(properties.map((p) => [p, style[p]]));
      const styles = [];
      const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
      for (let node = walker.nextNode(); node; node = walker.nextNode()) {
        if (node.textContent?.trim() && node.parentElement) styles.push(read(getComputedStyle(node.parentElement)));
      }
      // A list item's marker is text of its own, in the marker's face.
      for (const item of document.querySelectorAll('li')) {
        if (getComputedStyle(item).listStyleType !== 'none') styles.push(read(getComputedStyle(item, '::marker')));
      }
      return styles;
    }, PROPERTIES)
  ).map(faceOf);

/** Each warmed face's style text as the engine computes it. */
const warmedFaces = async (page) =>
  (
    await page.evaluate(
      ([list, properties]) => {
        const word = document.createElement('span');
        document.body.append(word);
        const styles = list.map((cssText) => {
          word.style.cssText = cssText;
          const style = getComputedStyle(word);
          return Object.fromEntries(properties.map((p) => [p, style[p]]));
        });
        word.remove();
        return styles;
      },
      [WARMED, PROPERTIES],
    )
  ).map(faceOf);

test('every face the views draw text in is warmed after start-up', async (ctx) => {
  const page = await openView(ctx, '/');
  const drawn = new Set(await drawnFaces(page));
  const routes = await page
    .locator('aside a[href^="#/"]')
    .evaluateAll((links) => links.map((a) => a.getAttribute('href')));
  assert.ok(routes.length >= 9 && routes.includes('#/settings'), `sidebar entries: ${routes.join(' ')}`);
  for (const href of routes) {
    await showRoute(ctx, page, href.slice(1));
    for (const face of await drawnFaces(page)) drawn.add(face);
  }
  // The detail panel of a selected project.
  await showRoute(ctx, page, '/projects');
  await page.locator('main article button').first().click();
  await page.getByRole('complementary', { name: 'Project details' }).getByRole('heading').first().waitFor();
  await settled(page);
  for (const face of await drawnFaces(page)) drawn.add(face);

  const warmed = new Set(await warmedFaces(page));
  const missing = [...drawn].filter((face) => !warmed.has(face));
  assert.deepEqual(missing, [], 'faces the views use that ui/styles/textFaces.json lacks');
  const unused = [...warmed].filter((face) => !drawn.has(face));
  assert.deepEqual(unused, [], 'faces ui/styles/textFaces.json warms that no view uses');
});
