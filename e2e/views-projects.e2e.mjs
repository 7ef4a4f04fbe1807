// The project browser: search, category chips, the grid and the detail panel.
import assert from 'node:assert/strict';
import { eventually, test } from './lib/harness.mjs';
import { checkDownload, includes, mainText, openView, openedTab, retryRecovers, settled, until } from './lib/views.mjs';

// Cards the search leaves out stay in the grid, hidden.
const cardTitles = (page) => page.locator('main article:not([hidden]) h3').allInnerTexts();

test('projects: the grid, search and category chips', async (ctx) => {
  const page = await openView(ctx, '/projects');
  const text = await mainText(page);
  includes('PROJECT BROWSER Projects')(text);
  assert.equal((await cardTitles(page)).length, 13);
  // Only categories that hold projects get a chip.
  const chips = page.locator('main button[aria-pressed]');
  // The chips come with the categories, which load on their own.
  await eventually(async () =>
    assert.deepEqual(await chips.allInnerTexts(), [
      'All',
      'Flutter Apps',
      'Desktop Apps',
      'Web Platforms',
      'Open Source',
    ]),
  );

  const search = page.getByPlaceholder('Search projects or tech…');
  // A card the search hides and shows again is the same element, not a new one.
  const markTidepool = () =>
    page.evaluate(() => {
      const cards = /** @type {NodeListOf<HTMLElement>} */ (document.querySelectorAll('main article'));
      const card = [...cards].find((a) => a.textContent?.includes('Tidepool'));
      if (card) card.dataset.seen = 'before the search';
    });
  await markTidepool();
  for (const [query, expected] of /** @type {[string, string[]][]} */ ([
    ['SQLITE', ['Ledgerline', 'Fieldnotes', 'sqlite sync kit']],
    ['benchmark', ['Ledgerline']], // found only in an editorial note
    ['gtk', ['Ledgerline', 'Quay', 'gtk-lens']],
    ['no such thing', []],
  ])) {
    await search.fill(query);
    assert.deepEqual(await cardTitles(page), expected, query);
  }
  includes('No matching projects.')(await mainText(page));

  await search.fill('');
  assert.equal((await cardTitles(page)).length, 13);
  assert.equal(await page.locator('main article[data-seen]').count(), 1, 'Tidepool was drawn anew');
  await chips.filter({ hasText: 'Desktop Apps' }).click();
  await eventuallyTitles(page, ['Ledgerline', 'Quay', 'Cuecard']);
  assert.equal(await chips.filter({ hasText: 'Desktop Apps' }).getAttribute('aria-pressed'), 'true');
});

const eventuallyTitles = (page, expected) => eventually(async () => assert.deepEqual(await cardTitles(page), expected));

test('projects: #/projects?slug= opens the detail with gallery, releases and downloads', async (ctx) => {
  const page = await openView(ctx, '/projects?slug=ledgerline');
  const panel = page.getByRole('complementary', { name: 'Project details' });
  const text = (await panel.innerText()).replace(/\s+/g, ' ');
  for (const expected of [
    'DESKTOP APPS Ledgerline',
    'Ledgerline reads and writes plain-text ledgers',
    'Rust GTK TypeScript SQLite',
    'Visit site',
    'LINUX v1.8.0 sha256 a83e8f52',
    'WINDOWS v1.8.0',
    'MACOS v1.8.0',
  ]) {
    includes(expected)(text);
  }
  assert.deepEqual(await panel.locator('img').evaluateAll((imgs) => imgs.map((i) => [i.alt, i.getAttribute('src')])), [
    ['Register view', `${ctx.api.origin}/files/gallery/shot-3.png`],
    ['Reports', `${ctx.api.origin}/files/gallery/shot-4.png`],
  ]);
  const file = `${ctx.api.origin}/files/releases/ledgerline-1.8.0-x86_64.tar.gz`;
  await checkDownload(ctx, page, panel.getByRole('button', { name: 'Download' }).first(), panel, file);
  assert.equal(
    await openedTab(page, () => panel.getByRole('button', { name: 'Visit site' }).click()),
    'https://ledgerline.arinvesk.dev/',
  );
  // The active card is marked, and the grid narrows to two columns.
  assert.equal(await page.locator('main article.border-accent h3').innerText(), 'Ledgerline');
});

test('projects: selecting, replacing and closing the detail steps through the history', async (ctx) => {
  const page = await openView(ctx, '/projects');
  await page.getByRole('button', { name: 'Tidepool', exact: true }).click();
  const panel = page.getByRole('complementary', { name: 'Project details' });
  await until(page, includes('Tidepool turns raw harmonic tide tables'));
  assert.match(page.url(), /#\/projects\?slug=tidepool$/);
  await page.getByRole('button', { name: 'Fieldnotes', exact: true }).click();
  // A description of only editorial notes falls back to the summary; no site, no gallery images.
  await until(page, includes('Voice and photo notes for field researchers, tagged by place and time.'));
  assert.equal(await panel.getByRole('button', { name: 'Visit site' }).count(), 0);
  assert.equal(await panel.locator('img').count(), 0);
  await page.goBack();
  await until(page, includes('Tidepool turns raw harmonic tide tables'));
  await panel.getByRole('button', { name: 'Close details' }).click();
  assert.match(page.url(), /#\/projects$/);
  assert.equal(await panel.count(), 0);
});

test("projects: a click on a card's cover opens its project, through the title's layer stretched over the card", async (ctx) => {
  const page = await openView(ctx, '/projects');
  const { title, x, y } = await page.evaluate(() => {
    const card = document.querySelector('main article');
    const cover = card.firstElementChild.getBoundingClientRect();
    return {
      title: card.querySelector('h3').textContent,
      x: cover.left + cover.width / 2,
      y: cover.top + cover.height / 2,
    };
  });
  await page.mouse.click(x, y);
  const panel = page.getByRole('complementary', { name: 'Project details' });
  await eventually(async () => assert.equal(await panel.locator('h2').first().innerText(), title));
  assert.match(page.url(), /#\/projects\?slug=[a-z0-9-]+$/);
});

test('projects: an unknown slug shows the error card in the panel, which still closes', async (ctx) => {
  const page = await openView(ctx, '/projects?slug=no-such-project');
  const panel = page.getByRole('complementary', { name: 'Project details' });
  includes('Project not found')(await panel.innerText());
  await panel.getByRole('button', { name: 'Close details' }).click();
  assert.equal(await panel.count(), 0);
  // slug= with an empty value opens nothing.
  await page.goto(ctx.url('/projects?slug='));
  await settled(page);
  assert.equal(await panel.count(), 0);
});

test('projects: a failed list shows the error card; Retry recovers it', async (ctx) => {
  ctx.api.fault({ path: '/projects?pageSize=100', status: 502, body: '' });
  const page = await openView(ctx, '/projects');
  includes('Request failed (502)')(await mainText(page));
  await retryRecovers(ctx, page, 'Harbor CMS');
});
