// Applications: the gallery of both application categories and the downloads.
import assert from 'node:assert/strict';
import { clipboardOf } from './lib/clipboard.mjs';
import { eventually, test } from './lib/harness.mjs';
import { checkDownload, includes, mainText, openView, retryRecovers, settled } from './lib/views.mjs';

const rows = (page) => page.locator('main ul.card > li');
const chip = (page, label) => page.locator('main button[aria-pressed]', { hasText: new RegExp(`^${label}$`) });

test('applications: gallery, every release with its meta line, checksum and download', async (ctx) => {
  const page = await openView(ctx, '/apps');
  await eventually(async () =>
    assert.deepEqual(await page.locator('main article h3').allInnerTexts(), [
      'Tidepool',
      'Fieldnotes',
      'Wayfinder',
      'Ledgerline',
      'Quay',
      'Cuecard',
    ]),
  );
  const text = await mainText(page);
  includes('APPLICATION GALLERY Applications')(text);
  includes('Downloads')(text);
  assert.equal(await rows(page).count(), 10);
  const date = (iso) =>
    new Date(iso).toLocaleDateString('en-US', { day: 'numeric', month: 'numeric', year: 'numeric' });
  const first = (await rows(page).first().innerText()).replace(/\s+/g, ' ');
  includes(`Ledgerline v1.8.0 LINUX · ${date('2025-02-11T10:00:00Z')} · 39.3 KB · 1284 downloads sha256 a83e8f52`)(
    first,
  );
  // A release with no file, no project and no download address.
  const archived = (await rows(page).last().innerText()).replace(/\s+/g, ' ');
  assert.equal(archived, `v0.1.0 WINDOWS · ${date('2019-09-01T09:00:00Z')} · 12 downloads`);
  assert.equal(await rows(page).last().getByRole('button').count(), 0);
  includes('· 1 downloads')(text);
  includes('· 0 downloads')(text);

  const firstRow = rows(page).first();
  const file = `${ctx.api.origin}/files/releases/ledgerline-1.8.0-x86_64.tar.gz`;
  await checkDownload(ctx, page, firstRow.getByRole('button', { name: 'Download' }), firstRow, file);
});

test('applications: platform chips filter the loaded list without a request', async (ctx) => {
  const page = await openView(ctx, '/apps');
  const labels = await page.locator('main button[aria-pressed]').allInnerTexts();
  assert.deepEqual(labels, ['All', 'Android', 'iOS', 'Windows', 'macOS', 'Linux']);
  // Requests are seen only through Chromium's protocol.
  let requests = 0;
  if (ctx.engine === 'chromium') page.on('request', () => requests++);
  for (const [label, platforms] of /** @type {[string, string[]][]} */ ([
    ['Android', ['ANDROID', 'ANDROID', 'ANDROID']],
    ['Linux', ['LINUX', 'LINUX']],
    ['macOS', ['MACOS']],
    ['All', ['LINUX', 'WINDOWS', 'MACOS', 'ANDROID', 'IOS', 'LINUX', 'CHROMEOS', 'ANDROID', 'ANDROID', 'WINDOWS']],
  ])) {
    await chip(page, label).click();
    assert.equal(await chip(page, label).getAttribute('aria-pressed'), 'true');
    const shown = await rows(page).locator('p.text-xs').allInnerTexts();
    assert.deepEqual(
      shown.map((t) => t.split(' · ')[0]),
      platforms,
      label,
    );
  }
  assert.equal(requests, 0);
});

test('applications: empty lists show their notices', async (ctx) => {
  ctx.api.fault([
    { path: '/projects?pageSize=100&category=flutter-apps', json: { items: [], total: 0 } },
    { path: '/projects?pageSize=100&category=desktop-apps', json: { items: [], total: 0 } },
    {
      path: '/releases?pageSize=100',
      json: {
        items: [{ id: 1, platform: 'LINUX', version: '1', releasedAt: '2024-01-01', downloadCount: 3 }],
        total: 1,
      },
    },
  ]);
  const page = await openView(ctx, '/apps');
  includes('No Flutter or desktop applications have been published yet.')(await mainText(page));
  await chip(page, 'iOS').click();
  includes('No releases for this platform yet.')(await mainText(page));
});

test('applications: failures show the error card; Retry reloads only that list', async (ctx) => {
  ctx.api.fault([
    { path: '/projects?pageSize=100&category=flutter-apps', status: 500, json: { message: ['Gallery', 'down'] } },
    { path: '/releases?pageSize=100', status: 404, json: { message: 'No releases here' } },
  ]);
  const page = await openView(ctx, '/apps');
  const text = await mainText(page);
  includes('Gallery,down')(text);
  includes('No releases here')(text);
  // The chips stay usable while the list failed.
  await chip(page, 'Linux').click();
  await retryRecovers(ctx, page, 'Tidepool', page.getByRole('alert').first());
  includes('No releases here')(await mainText(page));
  await retryRecovers(ctx, page, '1284 downloads', page.getByRole('alert'));
});

for (const [where, fragment, scope] of /** @type {[string, string, (page: any) => any][]} */ ([
  ['a download row on Applications', '/apps', (page) => rows(page).first()],
  [
    'a release in the project detail',
    '/projects?slug=ledgerline',
    (page) => page.getByRole('complementary', { name: 'Project details' }),
  ],
])) {
  test(`checksums: the copy button of ${where} copies exactly the 64 hex digits`, async (ctx) => {
    const page = await ctx.newPage({ permissions: ['clipboard-read', 'clipboard-write'] });
    await page.goto(ctx.url(fragment));
    const box = scope(page);
    const button = box.getByRole('button', { name: 'Copy SHA-256' }).first();
    await button.waitFor();
    const shown = (await box.innerText()).match(/sha256 (\S+)/)[1];
    assert.match(shown, /^[0-9a-f]{64}$/);
    const clipboard = clipboardOf(ctx, page);
    await clipboard.clear();
    assert.equal(await clipboard.read(), '');
    // Every look of the button (its icon) and what it says to screen
    // readers, in order, so that the moment the check mark stands in is seen
    // however briefly it stays: real timers run.
    await button.evaluate((el) => {
      const said = /** @type {HTMLElement} */ (el.nextElementSibling);
      const look = () => JSON.stringify([el.querySelector('svg')?.getAttribute('class'), said.textContent]);
      const looks = [look()];
      /** @type {any} */ (window).__copyLooks = looks;
      new MutationObserver(() => {
        if (looks.at(-1) !== look()) looks.push(look());
      }).observe(/** @type {Node} */ (el.parentNode), {
        subtree: true,
        childList: true,
        characterData: true,
        attributes: true,
      });
    });
    await button.click();
    await eventually(async () => assert.equal(await clipboard.read(), shown));
    // A check mark and "SHA-256 copied" stand in for a moment, then the copy icon and silence come back by themselves.
    const looks = await eventually(
      async () => {
        const seen = (await page.evaluate(() => /** @type {any} */ (window).__copyLooks)).map((l) => JSON.parse(l));
        assert.ok(seen.length >= 3, `the button has not come back: ${JSON.stringify(seen)}`);
        return seen;
      },
      { giveUpMs: 30_000 },
    );
    const [before, copied, after] = looks;
    assert.equal(looks.length, 3, JSON.stringify(looks));
    assert.equal(before[1], '');
    assert.match(before[0], /lucide-copy/);
    assert.match(copied[0], /lucide-check/);
    assert.equal(copied[1], 'SHA-256 copied');
    assert.deepEqual(after, before);
  });
}

test('checksums: a release whose checksum is not 64 hex digits gets no copy button', async (ctx) => {
  ctx.api.fault({
    path: '/releases?pageSize=100',
    json: {
      items: [
        {
          id: 1,
          platform: 'LINUX',
          version: '1',
          releasedAt: '2024-01-01',
          downloadCount: 3,
          file: { size: 10, checksumSha256: 'sha256:abc' },
        },
      ],
      total: 1,
    },
  });
  const page = await openView(ctx, '/apps');
  includes('sha256 sha256:abc')(await mainText(page));
  assert.equal(await page.getByRole('button', { name: 'Copy SHA-256' }).count(), 0);
});

test('applications shown again: drawn at once from the last answers, from the top of the content area', async (ctx) => {
  const page = await openView(ctx, '/apps');
  const scrollTop = () => page.evaluate(() => document.querySelector('main').scrollTop);
  const toBottom = () =>
    page.evaluate(() => {
      const main = document.querySelector('main');
      main.scrollTop = main.scrollHeight;
      return main.scrollTop;
    });
  const go = async (href) => {
    await page.locator(`aside a[href="${href}"]`).click();
    await eventually(async () =>
      assert.equal(await page.locator('aside a[aria-current=page]').getAttribute('href'), href),
    );
  };
  await eventually(async () => assert.equal(await rows(page).count(), 10));
  assert.ok((await toBottom()) > 0, 'the view is taller than the window');
  await go('#/projects');
  await settled(page);
  assert.equal(await scrollTop(), 0);
  assert.ok((await toBottom()) > 0, 'the projects grid is taller than the window');
  // From here on, any loading line in the content area is noted on it.
  await page.evaluate(() => {
    const main = document.querySelector('main');
    const note = () => {
      if (main.querySelector('[role=status] .animate-spin')) main.dataset.sawLoading = 'yes';
    };
    note();
    new MutationObserver(note).observe(main, { childList: true, subtree: true });
  });
  await go('#/apps');
  assert.equal(await rows(page).count(), 10);
  assert.equal(await scrollTop(), 0);
  assert.equal(await page.evaluate(() => document.querySelector('main').dataset.sawLoading), undefined);
  assert.deepEqual(page.consoleErrors, []);
});
