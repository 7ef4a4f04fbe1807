// Skills, Experience and Resume.
import assert from 'node:assert/strict';
import { test } from './lib/harness.mjs';
import { includes, mainText, openView, openedTab, retryRecovers, settled } from './lib/views.mjs';

test('skills: one card per group in order of first appearance, with level bars', async (ctx) => {
  const page = await openView(ctx, '/skills');
  includes('CAPABILITIES Skills')(await mainText(page));
  const cards = page.locator('main section');
  assert.deepEqual(await cards.locator('h2').allInnerTexts(), ['LANGUAGES', 'FRAMEWORKS', 'DATA', 'DESIGN']);
  // WebKit's innerText ends a block's text with a space where Chromium's does not.
  const languages = (await cards.first().innerText()).replace(/\s+/g, ' ').trim();
  assert.equal(languages, 'LANGUAGES TypeScript 95% Dart 90% Rust 70% C++ 65% Kotlin 0%');
  // GTK (absent level) and SQLite (null level) show no percentage and no bar.
  for (const name of ['GTK', 'SQLite']) {
    const row = page.locator('main li', { hasText: name });
    assert.equal((await row.innerText()).trim(), name);
    assert.equal(await row.locator('[style]').count(), 0);
  }
  const kotlinBar = page.locator('main li', { hasText: 'Kotlin' }).locator('[style]');
  assert.equal(await kotlinBar.evaluate((el) => el.getBoundingClientRect().width), 0);
});

test('experience: the timeline with periods, descriptions and highlights', async (ctx) => {
  const page = await openView(ctx, '/experience');
  const entries = page.locator('main ol > li');
  const texts = (await entries.allInnerTexts()).map((t) => t.replace(/\s+/g, ' ').trim());
  assert.deepEqual(texts, [
    // isCurrent wins over the end date.
    '2022 — Present Independent Product Engineer & Consultant Design and build of mobile, desktop and web products for small teams, from first sketch to store release. Shipped Ledgerline to 5,000 users on three desktop platforms Cut the Tidepool cold start from 2.1 s to 0.6 s',
    '2019 — 2022 Northwind Pay Design Systems Lead Led a team of five building Lumen, the design system behind four products. 60 accessible components adopted by four product teams Halved UI review time with visual regression tests Introduced performance budgets in CI',
    // Same year once; a description of only a note and no highlights show nothing.
    '2018 Harbor Media Full-stack Developer',
    'Open-source maintainer Maintainer, tiny-hash and gtk-lens Reviewed 200+ pull requests',
  ]);
  assert.equal(await entries.nth(2).locator('ul').count(), 0);
});

test('resume: the CV button opens the document; education cards with periods and grades', async (ctx) => {
  const page = await openView(ctx, '/resume');
  const text = await mainText(page);
  includes('CURRICULUM VITAE Resume Open CV (PDF) Education')(text);
  const cards = (await page.locator('main li.card').allInnerTexts()).map((t) => t.replace(/\s+/g, ' ').trim());
  assert.deepEqual(cards, [
    'MSc in Human-Computer Interaction University of Lisbon · Lisbon 2016 — 2018 18/20',
    'BSc in Computer Science University of Porto 2013 — 2016',
    'Certificate in Accessibility IAAP · Online 2021',
    'Exchange semester TU Delft · Delft Pass',
  ]);
  assert.equal(
    await openedTab(page, () => page.getByRole('button', { name: 'Open CV (PDF)' }).click()),
    `${ctx.api.origin}/files/arin-vesk-cv.pdf`,
  );
});

test('resume: without a CV the notice shows; a failed profile shows neither', async (ctx) => {
  // Twice: the view reads the profile, and so does the shell for the printed page's header.
  ctx.api.fault({
    path: '/profile',
    json: { fullName: 'A', location: '', roles: [], expertise: [], socials: {} },
    times: 2,
  });
  const page = await openView(ctx, '/resume');
  includes("The CV PDF hasn't been uploaded yet — it can be added from the admin dashboard (Profile & CV).")(
    await mainText(page),
  );
  assert.equal(await page.getByRole('button', { name: 'Open CV (PDF)' }).count(), 0);

  ctx.api.fault({ path: '/profile', status: 500 });
  await page.reload();
  await settled(page);
  const text = await mainText(page);
  assert.ok(!text.includes("hasn't been uploaded") && !text.includes('Open CV'), text);
  includes('University of Porto')(text);
});

for (const [route, path, recovered] of [
  ['/skills', '/skills', 'TypeScript'],
  ['/experience', '/experience', 'Northwind Pay'],
  ['/resume', '/education', 'University of Porto'],
]) {
  test(`${route}: a failed load shows the error card; Retry recovers it`, async (ctx) => {
    ctx.api.fault({ path, status: 503, json: { message: `${path} is resting` } });
    const page = await openView(ctx, route);
    includes(`${path} is resting`)(await mainText(page));
    await retryRecovers(ctx, page, recovered);
  });
}
