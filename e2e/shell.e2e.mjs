// The application shell in Chromium: themes, restart, fragment routes, history.
import assert from 'node:assert/strict';
import { settled } from './lib/browser.mjs';
import { eventually, test } from './lib/harness.mjs';

const rootTheme = (page) => page.evaluate(() => document.documentElement.getAttribute('data-theme'));
const bodyBackground = (page) => page.evaluate(() => getComputedStyle(document.body).backgroundColor);
const activeEntries = (page) => page.$$eval('aside a[aria-current="page"]', (links) => links.map((a) => a.textContent));
const themeSwitch = (page) => page.locator('aside button', { hasText: /theme$/ });

async function openShell(page, url) {
  await page.goto(url);
  await page.locator('aside nav a').first().waitFor();
}

test('starts dark, switches to light and back, and keeps the layout', async (ctx) => {
  const page = await ctx.newPage();
  await openShell(page, ctx.url('/'));
  assert.equal(await rootTheme(page), 'dark');
  assert.equal(await page.evaluate(() => localStorage.getItem('portfolio.theme')), 'dark');
  assert.equal(await bodyBackground(page), 'rgb(11, 11, 12)');
  assert.equal(await themeSwitch(page).textContent(), 'Light theme');
  const sidebar = await page.locator('aside').boundingBox();
  assert.equal(sidebar.width, 232);
  assert.equal(sidebar.height, 820);
  await settled(page);
  await ctx.screenshot(page, 'shell-dark');

  await themeSwitch(page).click();
  assert.equal(await rootTheme(page), 'light');
  assert.equal(await bodyBackground(page), 'rgb(241, 236, 228)');
  assert.equal(await themeSwitch(page).textContent(), 'Dark theme');
  await page.mouse.move(700, 10);
  await settled(page);
  await ctx.screenshot(page, 'shell-light');
  assert.deepEqual(page.consoleErrors, []);
});

test('keeps the theme across a reload and a restart of the same profile', async (ctx) => {
  const profile = await ctx.tempDir();
  let context = await ctx.launchProfile(profile);
  let page = context.pages()[0] ?? (await context.newPage());
  await openShell(page, ctx.url('/'));
  await themeSwitch(page).click();
  await page.reload();
  await page.locator('aside nav a').first().waitFor();
  assert.equal(await rootTheme(page), 'light');
  await context.close();

  context = await ctx.launchProfile(profile);
  page = context.pages()[0] ?? (await context.newPage());
  await openShell(page, ctx.url('/'));
  assert.equal(await rootTheme(page), 'light');
  assert.equal(await bodyBackground(page), 'rgb(241, 236, 228)');
  assert.equal(await themeSwitch(page).textContent(), 'Dark theme');
});

test('an unknown stored theme shows the dark palette and carries the text', async (ctx) => {
  const page = await ctx.newPage();
  await openShell(page, ctx.url('/settings'));
  await page.evaluate(() => localStorage.setItem('portfolio.theme', 'blue'));
  await page.reload();
  await page.locator('aside nav a').first().waitFor();
  assert.equal(await rootTheme(page), 'blue');
  assert.equal(await bodyBackground(page), 'rgb(11, 11, 12)');
  await themeSwitch(page).click();
  assert.equal(await rootTheme(page), 'dark');
  assert.equal(await themeSwitch(page).textContent(), 'Light theme');
});

test('fragment routes mark their entry, and Back and Forward restore them', async (ctx) => {
  const page = await ctx.newPage();
  await openShell(page, ctx.url('/'));
  assert.deepEqual(await activeEntries(page), ['Dashboard']);
  const startLength = await page.evaluate(() => history.length);

  await page.click('aside a[href="#/skills"]');
  assert.equal(new URL(page.url()).hash, '#/skills');
  await page.click('aside a[href="#/skills"]');
  await page.click('aside a[href="#/settings"]');
  assert.deepEqual(await activeEntries(page), ['Settings']);
  assert.equal(await page.evaluate(() => history.length), startLength + 2);

  await page.goBack();
  await eventually(async () => assert.deepEqual(await activeEntries(page), ['Skills']));
  await page.goBack();
  await eventually(async () => assert.deepEqual(await activeEntries(page), ['Dashboard']));
  await page.goForward();
  await eventually(async () => assert.deepEqual(await activeEntries(page), ['Skills']));
  assert.equal(await page.locator('main h1').textContent(), 'Skills');
});

/** @type {any} */ (test).each = undefined;

for (const [fragment, active, shown] of [
  ['/Projects', ['Projects'], true],
  ['/projects/', ['Projects'], true],
  ['/projects/abc', ['Projects'], false],
  ['/nowhere', [], false],
]) {
  test(`#${fragment} marks ${JSON.stringify(active)} and ${shown ? 'shows' : 'leaves empty'} the content`, async (ctx) => {
    const page = await ctx.newPage();
    await openShell(page, ctx.url(fragment));
    assert.deepEqual(await activeEntries(page), active);
    assert.equal((await page.locator('main > div > *').count()) > 0, shown);
    await themeSwitch(page).click();
    assert.equal(await rootTheme(page), 'light');
  });
}

// Chromium only: a modified click opens a browser tab.
test(
  'a modified click on an entry is left to the browser',
  async (ctx) => {
    const page = await ctx.newPage();
    await openShell(page, ctx.url('/'));
    const popup = page.context().waitForEvent('page');
    await page.click('aside a[href="#/contact"]', { modifiers: ['Shift'] });
    await (await popup).close();
    assert.deepEqual(await activeEntries(page), ['Dashboard']);
  },
  { engines: ['chromium'] },
);
