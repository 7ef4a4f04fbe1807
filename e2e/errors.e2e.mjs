// Failing loads: the error card, Retry, a load that hangs, and the
// unreachable text for an API base that the page's policy refuses.
import assert from 'node:assert/strict';
import { createServer } from 'node:http';
import { eventually, test } from './lib/harness.mjs';
import { answerTakenIn, showRoute } from './lib/views.mjs';

const errorCard = (page) => page.locator('main [role="alert"]');

test('a failing load shows the error card, and Retry recovers', async (ctx) => {
  ctx.api.fault({ path: '/skills', status: 500, body: '<html><body>Bad gateway</body></html>' });
  const page = await ctx.newPage();
  await page.goto(ctx.url('/skills'));
  await errorCard(page).waitFor();
  assert.match(await errorCard(page).textContent(), /Request failed \(500\)/);

  ctx.api.clearFaults();
  await errorCard(page).getByRole('button', { name: 'Retry' }).click();
  await page.getByText('TypeScript').first().waitFor();
  assert.equal(await errorCard(page).count(), 0);
});

for (const [what, rule, text] of /** @type {[string, object, string | RegExp][]} */ ([
  ['the API message', { status: 503, json: { message: 'Skills are being updated' } }, 'Skills are being updated'],
  ['a list of messages joined', { status: 422, json: { message: ['one', 'two'] } }, 'one,two'],
  ['a success that is not JSON', { status: 200, body: 'not json', contentType: 'text/plain' }, /JSON/],
  [
    'a dropped connection',
    { drop: true },
    'Cannot reach the API at http://localhost:4000/api/v1. Is the backend running?',
  ],
])) {
  test(`a load failing with ${what} shows it in place`, async (ctx) => {
    ctx.api.fault({ path: '/skills', ...rule });
    const page = await ctx.newPage();
    await page.goto(ctx.url('/skills'));
    await errorCard(page).waitFor();
    const shown = await errorCard(page).locator('p').textContent();
    if (text instanceof RegExp) assert.match(shown, text);
    else assert.equal(shown, text);
  });
}

test('an error message with markup is shown as text and runs nothing', async (ctx) => {
  const markup = '<img src=x onerror="window.__pwned=1"><script>window.__pwned=1</script>';
  ctx.api.fault({ path: '/skills', status: 400, json: { message: markup } });
  const page = await ctx.newPage();
  await page.goto(ctx.url('/skills'));
  await errorCard(page).waitFor();
  assert.equal(await errorCard(page).locator('p').textContent(), markup);
  assert.equal(await page.evaluate(() => window.__pwned), undefined);
});

test('an API base outside the policy fails as unreachable, and no request leaves', async (ctx) => {
  // A server on another localhost port that would answer, and counts what
  // reaches it: the policy's connect-src does not name its port, so the
  // browser must refuse before sending anything.
  let reached = 0;
  const other = createServer((_req, res) => {
    reached++;
    res.writeHead(200, { 'Content-Type': 'application/json', 'Access-Control-Allow-Origin': '*' });
    res.end('[]');
  });
  await new Promise((resolve) => other.listen(0, '127.0.0.1', () => resolve(undefined)));
  try {
    const { port } = /** @type {import('node:net').AddressInfo} */ (other.address());
    const base = `http://localhost:${port}/api/v1`;
    assert.equal((await fetch(`http://127.0.0.1:${port}/api/v1/skills`)).status, 200);
    reached = 0;
    const page = await ctx.newPage();
    await page.goto(ctx.url('/settings'));
    await page.evaluate((b) => localStorage.setItem('portfolio.apiBase', b), base);
    await page.goto(ctx.url('/skills'));
    await errorCard(page).waitFor();
    assert.equal(
      await errorCard(page).locator('p').textContent(),
      `Cannot reach the API at ${base}. Is the backend running?`,
    );
    assert.ok(
      page.consoleErrors.some((e) => /Content Security Policy/.test(e)),
      page.consoleErrors.join('\n'),
    );
    assert.equal(reached, 0);
  } finally {
    await new Promise((resolve) => {
      other.close(resolve);
      other.closeAllConnections();
    });
  }
});

test('a custom API base: a marker under the brand leads to Settings, and every error card offers Open Settings', async (ctx) => {
  const page = await ctx.newPage();
  const marker = page.locator('aside').getByRole('link', { name: 'Custom API' });
  const openSettings = errorCard(page).getByRole('button', { name: 'Open Settings' });
  // Without an override nothing changes.
  ctx.api.fault({ path: '/skills', status: 500 });
  await page.goto(ctx.url('/skills'));
  await errorCard(page).waitFor();
  assert.equal(await marker.count(), 0);
  assert.equal(await openSettings.count(), 0);

  // A mistyped base: every view fails with "Not found"-like errors.
  const wrong = `${ctx.api.origin}/api/v9`;
  await page.goto(ctx.url('/settings'));
  await page.getByLabel('API base URL').fill(wrong);
  await page.getByRole('button', { name: 'Save & test' }).click();
  await marker.waitFor();
  assert.equal(await marker.getAttribute('title'), wrong);
  assert.equal(await marker.evaluate((a) => a.closest('nav')), null);
  for (const route of ['/', '/projects', '/apps', '/experience']) {
    await showRoute(ctx, page, route);
    // Count both in one look: the view's sections fail one by one.
    await eventually(async () => {
      const seen = await page.evaluate(() => {
        const cards = [...document.querySelectorAll('main [role="alert"]')];
        const offering = cards.filter((c) =>
          [...c.querySelectorAll('button')].some((b) => b.textContent?.trim() === 'Open Settings'),
        );
        return { cards: cards.length, offering: offering.length };
      });
      assert.ok(seen.cards > 0, `${route}: no error card`);
      assert.equal(seen.offering, seen.cards, `${route}: ${seen.cards} error cards`);
    });
  }
  await openSettings.first().click();
  await page.getByLabel('API base URL').waitFor();
  assert.match(page.url(), /#\/settings$/);
  assert.equal(await marker.getAttribute('aria-current'), null);
  assert.equal(await page.locator('aside a[aria-current=page]').innerText(), 'Settings');

  await page.goto(ctx.url('/skills'));
  await marker.click();
  await page.getByLabel('API base URL').waitFor();
  await page.getByRole('button', { name: 'Reset' }).click();
  await marker.waitFor({ state: 'detached' });
});

test(
  'a load that hangs: after a while the line names the API base and offers Retry; the latest answer wins',
  async (ctx) => {
    // The API holds the first answer, a failure, until the retried load has been shown.
    ctx.api.fault({ path: '/skills', status: 500, json: { message: 'Stale answer' }, times: 1, hold: 'first' });
    const page = await ctx.newPage();
    ctx.api.clearRequests();
    await page.goto(ctx.url('/skills'));
    const line = page.locator('main [role=status]');
    await line.getByText('Loading…').waitFor();
    await eventually(() => assert.equal(ctx.api.holds().first.held, 1));
    // The page adds the line after its own delay on real timers; the bound
    // only keeps a page that never adds it from holding the run.
    const waiting = `Still waiting for ${ctx.api.base}…`;
    await eventually(async () => assert.ok((await line.innerText()).includes(waiting), await line.innerText()), {
      giveUpMs: 120_000,
    });
    await line.getByRole('button', { name: 'Retry' }).click();
    await page.getByText('TypeScript').first().waitFor();
    const skills = `${new URL(ctx.api.base).pathname}/skills`;
    assert.deepEqual(
      ctx.api.requests().filter((r) => r.path === skills),
      [
        { method: 'GET', path: skills },
        { method: 'GET', path: skills },
      ],
    );
    // The first load's failure comes after the newer answer, and is dropped.
    ctx.api.release('first');
    await eventually(() => assert.equal(ctx.api.holds().first.answered, 1));
    await answerTakenIn(page, `${ctx.api.base}/skills`, 2);
    assert.equal(await errorCard(page).count(), 0);
    assert.ok((await page.locator('main').innerText()).includes('TypeScript'));
  },
  { timeoutMs: 180_000 },
);
