// Settings: the API base, Save & test, Reset, and every later request using the base.
import assert from 'node:assert/strict';
import { test } from './lib/harness.mjs';
import { includes, mainText, openView, settled, until } from './lib/views.mjs';

const field = (page) => page.getByLabel('API base URL');
const status = (page) => page.locator('main [role=status]');

async function saveAndTest(page, base) {
  await field(page).fill(base);
  await page.getByRole('button', { name: 'Save & test' }).click();
}

const storedBase = (page) => page.evaluate(() => localStorage.getItem('portfolio.apiBase'));

// Chromium only: waits for the page's request to /health.
test(
  'settings: the default shows; saving strips one trailing slash and tests /health',
  async (ctx) => {
    const page = await openView(ctx, '/settings');
    includes('PREFERENCES Settings')(await mainText(page));
    assert.equal(await field(page).inputValue(), ctx.api.base);
    includes(
      `Default: ${ctx.api.base}. Leave empty and save to go back to it; use http://localhost:4000/api/v1 for the local Docker stack.`,
    )(await mainText(page));
    const health = page.waitForRequest((r) => r.url().endsWith('/health'));
    await saveAndTest(page, `${ctx.api.base}/`);
    assert.equal((await health).url(), `${ctx.api.base}/health`);
    await until(page, includes('Connected ✓ — saved'));
    assert.equal(await storedBase(page), ctx.api.base);
    assert.equal(await field(page).inputValue(), `${ctx.api.base}/`);
  },
  { engines: ['chromium'] },
);

// Chromium only: watches the requests the page sends.
test(
  'settings: a new base applies to every later request; Reset goes back without a request',
  async (ctx) => {
    const alt = `${ctx.api.origin}/alt`;
    ctx.api.fault([
      { path: '/alt/health', json: { status: 'ok' } },
      { path: '/alt/skills', json: [{ id: 1, name: 'Served from the other base', group: 'Elsewhere', level: 50 }] },
    ]);
    const page = await openView(ctx, '/settings');
    await saveAndTest(page, alt);
    await until(page, includes('Connected ✓ — saved'));

    const urls = [];
    page.on('request', (r) => urls.push(r.url()));
    await page.getByRole('link', { name: 'Skills' }).click();
    await until(page, includes('Served from the other base'));
    assert.deepEqual(
      urls.filter((u) => u.startsWith(ctx.api.origin)),
      [`${alt}/skills`],
    );

    await page.getByRole('link', { name: 'Settings' }).click();
    assert.equal(await field(page).inputValue(), alt);
    urls.length = 0;
    await page.getByRole('button', { name: 'Reset' }).click();
    assert.equal(await field(page).inputValue(), ctx.api.base);
    assert.equal(await status(page).innerText(), 'Reset to default');
    assert.equal(await storedBase(page), null);
    assert.deepEqual(urls, []);
  },
  { engines: ['chromium'] },
);

test('settings: an unreachable base is stored anyway and every page then fails the same way', async (ctx) => {
  const page = await openView(ctx, '/settings');
  const dead = 'http://localhost:1/api/v1';
  await saveAndTest(page, dead);
  const message = `Cannot reach the API at ${dead}. Is the backend running?`;
  await until(page, includes(message));
  assert.equal(await storedBase(page), dead);
  await page.getByRole('link', { name: 'Experience' }).click();
  await settled(page);
  includes(message)(await mainText(page));
});

test('settings: an empty field removes the override and stays empty', async (ctx) => {
  const page = await openView(ctx, '/settings', { apiBase: `${ctx.api.origin}/other` });
  assert.equal(await field(page).inputValue(), `${ctx.api.origin}/other`);
  await saveAndTest(page, '');
  await until(page, includes('Connected ✓ — saved'));
  assert.equal(await storedBase(page), null);
  assert.equal(await field(page).inputValue(), '');
});

// Chromium only: overlapping tests held and released by request interception.
test(
  'settings: only the latest of overlapping tests sets the status line',
  async (ctx) => {
    const old = `${ctx.api.origin}/old`;
    ctx.api.fault({ path: '/old/health', status: 500, json: { message: 'Old base failed' } });
    const page = await openView(ctx, '/settings');
    // Hold the old base's test until the new one has answered.
    /** @type {(value?: unknown) => void} */
    let release;
    const held = new Promise((resolve) => (release = resolve));
    await page.route(`${old}/health`, async (route) => {
      await held;
      await route.continue();
    });
    await saveAndTest(page, old);
    await saveAndTest(page, ctx.api.base);
    await until(page, includes('Connected ✓ — saved'));

    const oldDone = page.waitForEvent('requestfinished', (r) => r.url() === `${old}/health`);
    release();
    await oldDone;
    // Let the page finish handling that answer before looking.
    await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve))));
    assert.equal(await status(page).innerText(), 'Connected ✓ — saved');
    assert.equal(await storedBase(page), ctx.api.base);
  },
  { engines: ['chromium'] },
);
