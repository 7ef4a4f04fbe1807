// What the page does as a desktop application: a failed hand-off to the
// browser is shown, Select All takes content and not chrome, Escape closes
// the project detail.
import assert from 'node:assert/strict';
import { clipboardOf } from './lib/clipboard.mjs';
import { eventually, test } from './lib/harness.mjs';
import { openView, openedTab } from './lib/views.mjs';

const RELEASE = '/files/releases/ledgerline-1.8.0-x86_64.tar.gz';
const notice = (page) => page.getByRole('status', { name: 'Open failed' });

/**
 * The one release Applications lists while the opener is to fail: its file
 * is not on the API, so that the host's download fails and offers the
 * browser, and its address names "launcher-fails", on which the host's test
 * launcher (host/tests/bridge/fake_launcher) exits 5 as a failed launcher would.
 */
const FAILING = '/files/releases/launcher-fails-1.0.0.tar.gz';
const FAILING_RELEASES = {
  path: '/releases?pageSize=100',
  json: {
    items: [
      {
        id: 1,
        platform: 'LINUX',
        version: '1.0.0',
        releasedAt: '2025-01-01T00:00:00Z',
        downloadCount: 0,
        downloadUrl: FAILING,
        file: { name: 'launcher-fails-1.0.0.tar.gz', size: 10, checksumSha256: '0'.repeat(64) },
      },
    ],
    total: 1,
  },
};

/** A host bridge whose every command fails as a launcher that exits 1 would, and notes each call. */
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
 * Applications, where opening the release fails. The host opens it through
 * its own bridge and opener; Chromium has no host, so a bridge that fails
 * stands in for it there.
 */
async function appsWhereOpenFails(ctx, options) {
  ctx.api.fault(FAILING_RELEASES);
  const page = await ctx.newPage(options);
  if (ctx.engine === 'chromium') await failingHost(page);
  await page.goto(ctx.url('/apps'));
  return page;
}

/** The addresses handed to the opener: the host's launcher's, or the stand-in bridge's calls. */
async function handedToOpener(ctx, page) {
  if (ctx.engine === 'webkit') {
    const launches = (await page.host.launches()).split('\n').filter(Boolean);
    return launches.map((line) => {
      const argv = JSON.parse(line);
      assert.equal(argv.length, 1, line);
      return argv[0];
    });
  }
  const calls = await page.evaluate(() => window.openCalls.filter((call) => call.startsWith('opener.')));
  return calls.map((call) => {
    const args = /^opener\.open_url (.*)$/.exec(call)?.[1];
    assert.ok(args, call);
    assert.deepEqual(Object.keys(JSON.parse(args)), ['url'], call);
    return JSON.parse(args).url;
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

test('a failed open inside the host shows a notice whose button copies the address', async (ctx) => {
  const page = await appsWhereOpenFails(ctx, { permissions: ['clipboard-read', 'clipboard-write'] });
  const address = `${ctx.api.origin}${FAILING}`;
  await openFirstReleaseInBrowser(page);

  await notice(page).waitFor();
  assert.deepEqual(await handedToOpener(ctx, page), [address]);
  assert.equal((await notice(page).locator('p').innerText()).trim(), `Couldn't open ${address}`);
  await ctx.screenshot(page, 'open-failure-notice');
  if (ctx.engine === 'chromium') {
    // Chromium only: its accessibility tree through the debugging protocol
    // (the host's own tree is read through AT-SPI by host_accessibility_tree).
    const cdp = await page.context().newCDPSession(page);
    const { nodes } = await cdp.send('Accessibility.getFullAXTree');
    await cdp.detach();
    const named = nodes.filter((n) => !n.ignored).map((n) => `${n.role?.value} ${n.name?.value ?? ''}`);
    for (const expected of ['status Open failed', 'button Copy address', 'button Dismiss']) {
      assert.ok(named.includes(expected), `no "${expected}" in the accessibility tree`);
    }
  }

  const clipboard = clipboardOf(ctx, page);
  await clipboard.clear();
  assert.equal(await clipboard.read(), '');
  await notice(page).getByRole('button', { name: 'Copy address' }).click();
  await notice(page).getByRole('button', { name: 'Copied' }).waitFor();
  await eventually(async () => assert.equal(await clipboard.read(), address));

  // It goes away by itself after a few seconds.
  await eventually(async () => assert.equal(await notice(page).count(), 0), { giveUpMs: 60_000 });
});

test('the notice closes with its Dismiss button', async (ctx) => {
  const page = await appsWhereOpenFails(ctx);
  await openFirstReleaseInBrowser(page);
  await notice(page).getByRole('button', { name: 'Dismiss' }).click();
  assert.equal(await notice(page).count(), 0);
});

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
