// What the page does as a desktop application: a failed hand-off to the
// browser is shown, Select All takes content and not chrome, Escape closes
// the project detail.
import assert from 'node:assert/strict';
import { eventually, test } from './lib/harness.mjs';
import { openView, openedTab } from './lib/views.mjs';

const RELEASE = '/files/releases/ledgerline-1.8.0-x86_64.tar.gz';
const notice = (page) => page.getByRole('status', { name: 'Open failed' });

/** A host bridge whose opener fails as a launcher that exits 1 would. */
async function failingHost(page) {
  await page.addInitScript(() => {
    window.__HOST_BRIDGE__ = {
      invoke: (name, args) => {
        window.openCalls = [...(window.openCalls ?? []), `${name} ${JSON.stringify(args)}`];
        return Promise.reject('/usr/bin/xdg-open exited with status 1');
      },
    };
  });
}

/**
 * Inside the host a release with a checksum downloads in place; when that
 * fails, its "Open in browser" button is the hand-off to the browser.
 */
async function openFirstReleaseInBrowser(page) {
  const row = page.locator('main ul.card > li').first();
  await row.getByRole('button', { name: 'Download' }).click();
  await row.getByRole('button', { name: 'Open in browser' }).click();
}

// Chromium only: a host bridge whose opener fails, faked by an init script.
test(
  'a failed open inside the host shows a notice whose button copies the address',
  async (ctx) => {
    const page = await ctx.newPage({ permissions: ['clipboard-read', 'clipboard-write'] });
    await failingHost(page);
    await page.goto(ctx.url('/apps'));
    const address = `${ctx.api.origin}${RELEASE}`;
    await openFirstReleaseInBrowser(page);

    await notice(page).waitFor();
    const openCalls = await page.evaluate(() => window.openCalls.filter((call) => call.startsWith('opener.')));
    assert.deepEqual(openCalls, [`opener.open_url {"url":"${address}"}`]);
    assert.equal((await notice(page).locator('p').innerText()).trim(), `Couldn't open ${address}`);
    await ctx.screenshot(page, 'open-failure-notice');
    // Assistive technology finds the notice and its buttons by name.
    const cdp = await page.context().newCDPSession(page);
    const { nodes } = await cdp.send('Accessibility.getFullAXTree');
    await cdp.detach();
    const named = nodes.filter((n) => !n.ignored).map((n) => `${n.role?.value} ${n.name?.value ?? ''}`);
    for (const expected of ['status Open failed', 'button Copy address', 'button Dismiss']) {
      assert.ok(named.includes(expected), `no "${expected}" in the accessibility tree`);
    }

    await notice(page).getByRole('button', { name: 'Copy address' }).click();
    await notice(page).getByRole('button', { name: 'Copied' }).waitFor();
    assert.equal(await page.evaluate(() => navigator.clipboard.readText()), address);

    // It goes away by itself after a few seconds.
    await eventually(async () => assert.equal(await notice(page).count(), 0), { giveUpMs: 30_000 });
  },
  { engines: ['chromium'] },
);

// Chromium only: a host bridge whose opener fails, faked by an init script.
test(
  'the notice closes with its Dismiss button',
  async (ctx) => {
    const page = await ctx.newPage();
    await failingHost(page);
    await page.goto(ctx.url('/apps'));
    await openFirstReleaseInBrowser(page);
    await notice(page).getByRole('button', { name: 'Dismiss' }).click();
    assert.equal(await notice(page).count(), 0);
  },
  { engines: ['chromium'] },
);

// Chromium only: a plain browser, which has no host.
test(
  'in a plain browser a download opens a tab and no notice appears',
  async (ctx) => {
    const page = await openView(ctx, '/apps');
    const first = page.locator('main ul.card > li').first();
    assert.equal(
      await openedTab(page, () => first.getByRole('button', { name: 'Download' }).click()),
      `${ctx.api.origin}${RELEASE}`,
    );
    // A notice would come in the click's own task; a frame later it would show.
    await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve))));
    assert.equal(await notice(page).count(), 0);
  },
  { engines: ['chromium'] },
);

test('select all takes the content text but not the sidebar, headings, labels or buttons', async (ctx) => {
  const page = await openView(ctx, '/overview');
  const bio = (await page.locator('main p').nth(1).innerText()).trim();
  await page.locator('main').click({ position: { x: 5, y: 5 } });
  await page.keyboard.press('Control+A');
  const selected = await page.evaluate(() => window.getSelection().toString());
  assert.ok(selected.includes(bio), `the biography is not selected:\n${selected}`);
  for (const chrome of ['Portfolio', 'Dashboard', 'Settings', 'Light theme', 'Overview']) {
    assert.ok(!selected.includes(chrome), `chrome text "${chrome}" is selected:\n${selected}`);
  }
  // Checksums stay selectable.
  const apps = await openView(ctx, '/apps');
  const checksum = apps.locator('main p.font-mono').first();
  // WebKitGTK computes user-select under its prefixed name only.
  const userSelect = (el) => getComputedStyle(el).userSelect || getComputedStyle(el).webkitUserSelect;
  assert.equal(await checksum.evaluate(userSelect), 'text');
});

test('escape closes the project detail, but not while typing in the search field', async (ctx) => {
  const page = await openView(ctx, '/projects?slug=ledgerline');
  const detail = page.getByRole('complementary', { name: 'Project details' });
  await detail.waitFor();
  await page.getByRole('searchbox').focus();
  await page.keyboard.press('Escape');
  assert.equal(await detail.count(), 1);
  await page.locator('main h1').click();
  await page.keyboard.press('Escape');
  await eventually(async () => assert.equal(await detail.count(), 0));
  assert.match(page.url(), /#\/projects$/);
});
