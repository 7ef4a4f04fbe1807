// Dashboard and Overview against the demo API.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { test } from './lib/harness.mjs';
import { includes, mainText, openView, openedTab, retryRecovers, until } from './lib/views.mjs';

const PRODUCT = JSON.parse(readFileSync(new URL('../product.json', import.meta.url), 'utf8'));

const LEDGERLINE_NOTES =
  'Faster imports for large CSV statements, a new budget view and better keyboard navigation throughout the register.';

test('dashboard shows the hero, the counters, the runtime card, featured work and the latest release', async (ctx) => {
  const page = await openView(ctx, '/');
  // The counters and the release line have no loading line of their own, so wait for each.
  for (const expected of [
    'AVAILABLE FOR NEW PROJECTS · LISBON, PORTUGAL',
    'I Design & Build Digital Experiences.',
    'Product Engineer · Flutter & Desktop Developer · Design Systems Lead',
    'PUBLISHED PROJECTS 13',
    // Six categories, two of them empty or without a count.
    'CATEGORIES 4',
    'APP RELEASES 10',
    // Inside the host the bridge answers with the host's version.
    ctx.engine === 'webkit' ? `v${PRODUCT.version}` : 'Browser preview',
    'Featured work',
    'Browse all',
    `Latest release: Ledgerline v1.8.0 — ${LEDGERLINE_NOTES.slice(0, 80)}`,
  ]) {
    await until(page, includes(expected));
  }
  assert.ok(!(await mainText(page)).includes(LEDGERLINE_NOTES.slice(0, 81)), 'the notes are cut at 80 units');
  const featured = page.locator('main a[href^="#/projects?slug="]');
  assert.deepEqual(await featured.evaluateAll((links) => links.map((a) => a.getAttribute('href'))), [
    '#/projects?slug=tidepool',
    '#/projects?slug=ledgerline',
    '#/projects?slug=fieldnotes',
  ]);
  await featured.nth(1).click();
  await until(page, includes('Ledgerline reads and writes plain-text ledgers'));
  assert.match(page.url(), /#\/projects\?slug=ledgerline$/);
});

test('dashboard: a failed project list shows the error card and "—"; Retry fills both', async (ctx) => {
  ctx.api.fault({ path: '/projects?pageSize=100', status: 503, json: { message: 'Catalogue offline' } });
  const page = await openView(ctx, '/');
  const text = await mainText(page);
  includes('PUBLISHED PROJECTS —')(text);
  includes('Catalogue offline')(text);
  includes('I Design & Build')(text); // the rest of the page goes on working
  await retryRecovers(ctx, page, 'PUBLISHED PROJECTS 13');
  await until(page, includes('Tidepool'));
});

test('dashboard: a failed profile shows the error card in the hero; Retry recovers it', async (ctx) => {
  ctx.api.fault({ path: '/profile', status: 500, body: '<html>down</html>', contentType: 'text/html' });
  const page = await openView(ctx, '/');
  includes('Request failed (500)')(await mainText(page));
  await retryRecovers(ctx, page, 'I Design & Build');
});

test('dashboard edge cases: empty categories count 0, notes never end in half a character', async (ctx) => {
  const notes = `${'a'.repeat(79)}😀 and more`;
  ctx.api.fault([
    {
      path: '/categories',
      json: [
        { slug: 'x', name: 'X', projectCount: 0 },
        { slug: 'y', name: 'Y' },
      ],
    },
    {
      path: '/releases?pageSize=100',
      json: {
        items: [
          { id: 1, platform: 'LINUX', version: '2.0', releasedAt: '2025-01-01', downloadCount: 0, releaseNotes: notes },
        ],
        total: 250,
      },
    },
  ]);
  const page = await openView(ctx, '/');
  await until(page, includes('CATEGORIES 0'));
  await until(page, includes('APP RELEASES 250'));
  const line = await page.locator('main p', { hasText: 'Latest release:' }).textContent();
  // No project: the title is left out; the pair that straddles unit 80 is dropped whole.
  assert.equal(line, `Latest release:  v2.0 — ${'a'.repeat(79)}`);
});

test('overview shows the profile, socials through the browser, roles, expertise and services', async (ctx) => {
  const page = await openView(ctx, '/overview');
  const text = await mainText(page);
  for (const expected of [
    'PORTFOLIO OVERVIEW',
    'About Arin',
    'Arin Vesk Lisbon, Portugal',
    'I build calm, fast software',
    'ROLES',
    'Design Systems Lead',
    'ALSO',
    'Technical writing',
    'Services',
    'Performance reviews',
  ]) {
    includes(expected)(text);
  }
  const socials = page.locator('main button', {
    hasText: /^(github|linkedin|personal site|email|mastodon|dribbble)$/i,
  });
  assert.deepEqual(await socials.allInnerTexts(), ['Github', 'Linkedin', 'Personal Site', 'Email']);
  assert.equal(await openedTab(page, () => socials.first().click()), 'https://github.com/arinvesk');
  assert.equal(await page.locator('main img').getAttribute('src'), `${ctx.api.origin}/files/avatar.png`);
});

test('overview: a failed services list shows the error card while the profile stays; Retry recovers', async (ctx) => {
  ctx.api.fault({ path: '/services', drop: true });
  const page = await openView(ctx, '/overview');
  const text = await mainText(page);
  includes(`Cannot reach the API at ${ctx.api.base}. Is the backend running?`)(text);
  includes('Lisbon, Portugal')(text);
  await retryRecovers(ctx, page, 'Desktop tools');
});

test('overview edge cases: no avatar shows AV, empty bio, no socials', async (ctx) => {
  ctx.api.fault({
    path: '/profile',
    json: { fullName: 'Someone Else', location: '', roles: [], expertise: [], socials: { github: '', x: null } },
  });
  const page = await openView(ctx, '/overview');
  const text = await mainText(page);
  includes('AV Someone Else')(text);
  assert.equal(await page.locator('main img').count(), 0);
  assert.equal(await page.locator('main button').count(), 0);
});
