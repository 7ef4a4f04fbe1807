// Failing loads in Chromium: the error card, Retry, and the unreachable text
// for an API base that the page's policy refuses.
import assert from 'node:assert/strict';
import { createServer } from 'node:http';
import { test } from './lib/harness.mjs';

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

for (const [what, rule, text] of [
  ['the API message', { status: 503, json: { message: 'Skills are being updated' } }, 'Skills are being updated'],
  ['a list of messages joined', { status: 422, json: { message: ['one', 'two'] } }, 'one,two'],
  ['a success that is not JSON', { status: 200, body: 'not json', contentType: 'text/plain' }, /JSON/],
  ['a dropped connection', { drop: true }, 'Cannot reach the API at http://localhost:4000/api/v1. Is the backend running?'],
]) {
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
  const other = createServer((req, res) => {
    reached++;
    res.writeHead(200, { 'Content-Type': 'application/json', 'Access-Control-Allow-Origin': '*' });
    res.end('[]');
  });
  await new Promise((resolve) => other.listen(0, '127.0.0.1', resolve));
  try {
    const base = `http://localhost:${other.address().port}/api/v1`;
    assert.equal((await fetch(`http://127.0.0.1:${other.address().port}/api/v1/skills`)).status, 200);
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
    assert.ok(page.consoleErrors.some((e) => /Content Security Policy/.test(e)), page.consoleErrors.join('\n'));
    assert.equal(reached, 0);
  } finally {
    await new Promise((resolve) => {
      other.close(resolve);
      other.closeAllConnections();
    });
  }
});
