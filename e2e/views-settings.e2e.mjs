// Settings: the API base, Save & test, Reset, and every later request using the base.
import assert from 'node:assert/strict';
import { eventually, test } from './lib/harness.mjs';
import { answerTakenIn, includes, mainText, openView, settled, until } from './lib/views.mjs';

const field = (page) => page.getByLabel('API base URL');
const status = (page) => page.locator('main [role=status]');

async function saveAndTest(page, base) {
  await field(page).fill(base);
  await page.getByRole('button', { name: 'Save & test' }).click();
}

const storedBase = (page) => page.evaluate(() => localStorage.getItem('portfolio.apiBase'));

/** The base's path on the API, "/api/v1". */
const basePath = (ctx) => new URL(ctx.api.base).pathname;

/** The requests the API received since the log was last emptied, as "GET /path". */
const received = (ctx) => ctx.api.requests().map((r) => `${r.method} ${r.path}`);

test('settings: the default shows; saving strips one trailing slash and tests /health', async (ctx) => {
  const page = await openView(ctx, '/settings');
  includes('PREFERENCES Settings')(await mainText(page));
  assert.equal(await field(page).inputValue(), ctx.api.base);
  includes(
    `Default: ${ctx.api.base}. Leave empty and save to go back to it; use http://localhost:4000/api/v1 for the local Docker stack.`,
  )(await mainText(page));
  ctx.api.clearRequests();
  await saveAndTest(page, `${ctx.api.base}/`);
  await until(page, includes('Connected ✓ — saved'));
  assert.deepEqual(received(ctx), [`GET ${basePath(ctx)}/health`]);
  assert.equal(await storedBase(page), ctx.api.base);
  assert.equal(await field(page).inputValue(), `${ctx.api.base}/`);
});

test('settings: a new base applies to every later request; Reset goes back without a request', async (ctx) => {
  const alt = `${ctx.api.origin}/alt`;
  ctx.api.fault([
    { path: '/alt/health', json: { status: 'ok' } },
    { path: '/alt/skills', json: [{ id: 1, name: 'Served from the other base', group: 'Elsewhere', level: 50 }] },
  ]);
  const page = await openView(ctx, '/settings');
  await saveAndTest(page, alt);
  await until(page, includes('Connected ✓ — saved'));

  ctx.api.clearRequests();
  await page.getByRole('link', { name: 'Skills' }).click();
  await until(page, includes('Served from the other base'));
  assert.deepEqual(received(ctx), ['GET /alt/skills']);

  await page.getByRole('link', { name: 'Settings' }).click();
  assert.equal(await field(page).inputValue(), alt);
  ctx.api.clearRequests();
  await page.getByRole('button', { name: 'Reset' }).click();
  assert.equal(await field(page).inputValue(), ctx.api.base);
  assert.equal(await status(page).innerText(), 'Reset to default');
  assert.equal(await storedBase(page), null);
  // The next view's load is the first request the API sees after Reset, and it goes to the default base.
  await page.getByRole('link', { name: 'Skills' }).click();
  await until(page, includes('TypeScript'));
  assert.deepEqual(received(ctx), [`GET ${basePath(ctx)}/skills`]);
});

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

test('settings: only the latest of overlapping tests sets the status line', async (ctx) => {
  const old = `${ctx.api.origin}/old`;
  // The old base's test fails, but only once the new one has answered: the API holds it until then.
  ctx.api.fault({ path: '/old/health', status: 500, json: { message: 'Old base failed' }, hold: 'old' });
  const page = await openView(ctx, '/settings');
  await saveAndTest(page, old);
  await eventually(() => assert.equal(ctx.api.holds().old.held, 1));
  await saveAndTest(page, ctx.api.base);
  await until(page, includes('Connected ✓ — saved'));

  ctx.api.release('old');
  await eventually(() => assert.equal(ctx.api.holds().old.answered, 1));
  await answerTakenIn(page, `${old}/health`);
  assert.equal(await status(page).innerText(), 'Connected ✓ — saved');
  assert.equal(await storedBase(page), ctx.api.base);
});
