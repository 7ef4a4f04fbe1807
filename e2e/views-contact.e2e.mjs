// The contact form: the web view's validation, then sending, sent and error.
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { eventually, test } from './lib/harness.mjs';
import { includes, mainText, openView, until } from './lib/views.mjs';

const GOOD = {
  Name: 'Ada Lovelace',
  Email: 'ada@example.org',
  'Subject (optional)': '',
  Message: 'Hello there, Arin!',
};

async function fill(page, values) {
  for (const [label, value] of Object.entries(values)) await page.getByLabel(label).fill(value);
}

const fieldValues = (page) => Promise.all(Object.keys(GOOD).map((label) => page.getByLabel(label).inputValue()));

async function storedMessages(ctx) {
  const text = await readFile(ctx.api.messagesFile, 'utf8').catch(() => '');
  return text
    .split('\n')
    .filter(Boolean)
    .map((line) => JSON.parse(line));
}

/** Counts the POSTs the page makes to /messages. */
function countPosts(page) {
  const seen = { posts: 0 };
  page.on('request', (r) => {
    if (r.method() === 'POST' && r.url().endsWith('/messages')) seen.posts++;
  });
  return seen;
}

for (const [what, values] of [
  ['a one-character name', { ...GOOD, Name: 'A' }],
  ['an address that is not an e-mail address', { ...GOOD, Email: 'ada-at-example' }],
  ['a nine-character message', { ...GOOD, Message: '123456789' }],
]) {
  test(`contact: ${what} is refused by the web view and sends nothing`, async (ctx) => {
    const page = await openView(ctx, '/contact');
    // Requests are seen only through Chromium's protocol; in both engines the API stores nothing.
    const seen = ctx.engine === 'chromium' ? countPosts(page) : { posts: 0 };
    const before = (await storedMessages(ctx)).length;
    await fill(page, values);
    await page.getByRole('button', { name: 'Send message' }).click();
    assert.equal(await page.locator('form').evaluate((form) => form.checkValidity()), false);
    assert.equal(seen.posts, 0);
    assert.equal((await storedMessages(ctx)).length, before);
  });
}

test('contact: sending disables the button, then the message arrives and the form empties', async (ctx) => {
  const page = await openView(ctx, '/contact');
  const before = (await storedMessages(ctx)).length;
  // The API holds the post, unanswered and unstored, until the sending state has been seen.
  ctx.api.fault({ path: '/messages', method: 'POST', hold: 'send' });
  await fill(page, GOOD);
  const button = page.getByRole('button', { name: 'Send message' });
  await button.click();
  await eventually(() => assert.equal(ctx.api.holds().send.held, 1));
  await eventually(async () => assert.equal(await button.isDisabled(), true));
  assert.equal(await button.locator('svg.animate-spin').count(), 1);
  assert.equal((await storedMessages(ctx)).length, before);
  ctx.api.release('send');
  await until(page, includes('Message sent — thank you!'));
  assert.deepEqual(await fieldValues(page), ['', '', '', '']);
  const stored = (await storedMessages(ctx)).at(-1);
  assert.deepEqual(
    { name: stored.name, email: stored.email, subject: stored.subject, body: stored.body },
    { name: 'Ada Lovelace', email: 'ada@example.org', subject: null, body: 'Hello there, Arin!' },
  );
  // The empty form is refused again, and the success text stays.
  await button.click();
  includes('Message sent — thank you!')(await mainText(page));
  assert.equal((await storedMessages(ctx)).length, before + 1);
});

test('contact: a failure shows the message and keeps the fields; the next send replaces it', async (ctx) => {
  ctx.api.fault({ path: '/messages', method: 'POST', status: 500, json: { message: 'Mailbox full' }, times: 1 });
  const page = await openView(ctx, '/contact');
  const values = { ...GOOD, 'Subject (optional)': '   ' };
  await fill(page, values);
  await page.getByRole('button', { name: 'Send message' }).click();
  await until(page, includes('Mailbox full'));
  assert.deepEqual(await fieldValues(page), Object.values(values));
  await page.getByRole('button', { name: 'Send message' }).click();
  await until(page, includes('Message sent — thank you!'));
  assert.ok(!(await mainText(page)).includes('Mailbox full'));
  // A subject of spaces is sent as typed.
  assert.equal((await storedMessages(ctx)).at(-1).subject, '   ');
});

test('contact: a success whose body is not JSON is reported as a failure', async (ctx) => {
  ctx.api.fault({ path: '/messages', method: 'POST', status: 200, body: 'OK', contentType: 'text/plain' });
  const page = await openView(ctx, '/contact');
  await fill(page, GOOD);
  await page.getByRole('button', { name: 'Send message' }).click();
  const status = page.locator('form [role=status]');
  await eventually(async () => assert.notEqual((await status.innerText()).trim(), ''));
  assert.ok(!(await status.innerText()).includes('Message sent'));
  assert.equal(await status.evaluate((el) => el.classList.contains('text-danger')), true);
});

const DRAFT = {
  Name: 'Grace Hopper',
  Email: 'grace@example.org',
  'Subject (optional)': 'Compilers',
  Message: 'Half a thought about',
};

/** Opens the contact view in `page` and waits for its form. */
async function showContact(ctx, page) {
  await page.goto(ctx.url('/contact'));
  await page.getByLabel('Message').waitFor();
}

test('contact: the draft comes back after another view, a reload and a restart, and a failed send keeps it', async (ctx) => {
  const profile = await ctx.tempDir();
  let context = await ctx.launchProfile(profile);
  let page = context.pages()[0] ?? (await context.newPage());
  await showContact(ctx, page);
  await fill(page, DRAFT);
  const typed = Object.values(DRAFT);

  await page.locator('aside nav a', { hasText: 'Skills' }).click();
  await page.locator('main h1', { hasText: 'Skills' }).waitFor();
  await page.locator('aside nav a', { hasText: 'Contact' }).click();
  assert.deepEqual(await fieldValues(page), typed, 'after another view');

  await page.reload();
  await page.getByLabel('Message').waitFor();
  assert.deepEqual(await fieldValues(page), typed, 'after a reload');
  await context.close();

  context = await ctx.launchProfile(profile);
  page = context.pages()[0] ?? (await context.newPage());
  await showContact(ctx, page);
  assert.deepEqual(await fieldValues(page), typed, 'after a restart');

  ctx.api.fault({ path: '/messages', method: 'POST', status: 503, json: { message: 'Try later' } });
  await page.getByRole('button', { name: 'Send message' }).click();
  await until(page, includes('Try later'));
  await page.reload();
  await page.getByLabel('Message').waitFor();
  assert.deepEqual(await fieldValues(page), typed, 'after a failed send');
});

test('contact: only a successful send clears the draft', async (ctx) => {
  const page = await openView(ctx, '/contact');
  await fill(page, GOOD);
  assert.match(await page.evaluate(() => localStorage.getItem('portfolio.contactDraft')), /Hello there, Arin!/);
  await page.getByRole('button', { name: 'Send message' }).click();
  await until(page, includes('Message sent — thank you!'));
  assert.equal(await page.evaluate(() => localStorage.getItem('portfolio.contactDraft')), null);
  await page.reload();
  await page.getByLabel('Message').waitFor();
  assert.deepEqual(await fieldValues(page), ['', '', '', '']);
});
