// Every view against hostile API answers: the page keeps rendering, never
// throws, runs no injected script and never opens or links a javascript: or
// data: address.
import assert from 'node:assert/strict';
import { test } from './lib/harness.mjs';
import { PAYLOADS } from './lib/hostile-payloads.mjs';
import { settled } from './lib/views.mjs';

async function submitContact(page) {
  await page.getByLabel('Name').fill('Ada');
  await page.getByLabel('Email').fill('ada@example.org');
  await page.getByLabel('Message').fill('Hello there, Arin!');
  await page.getByRole('button', { name: 'Send message' }).click();
}

/** route → the API answers it shows (path, and for failures the status and body to transform). */
const VIEWS = [
  { route: '/', answers: ['/profile', '/projects?pageSize=100', '/categories', '/releases?pageSize=100'] },
  { route: '/overview', answers: ['/profile', '/services'] },
  { route: '/projects?slug=tidepool', answers: ['/categories', '/projects?pageSize=100', '/projects/tidepool'] },
  {
    route: '/apps',
    answers: [
      '/projects?pageSize=100&category=flutter-apps',
      '/projects?pageSize=100&category=desktop-apps',
      '/releases?pageSize=100',
    ],
  },
  { route: '/skills', answers: ['/skills'] },
  { route: '/experience', answers: ['/experience'] },
  { route: '/resume', answers: ['/profile', '/education'] },
  {
    route: '/contact',
    answers: [
      { path: '/messages', method: 'POST', status: 422, body: { message: ['The server refused this message'] } },
    ],
    act: submitContact,
  },
  {
    route: '/settings',
    answers: [{ path: '/health', status: 503, body: { message: 'The health check is unhappy' } }],
    act: (page) => page.getByRole('button', { name: 'Save & test' }).click(),
  },
];

const UNSAFE = /^\s*(javascript|data):/i;

async function faultsFor(ctx, view, transform) {
  const rules = [];
  for (const answer of view.answers) {
    if (typeof answer === 'string') {
      const normal = await (await fetch(ctx.api.base + answer)).json();
      rules.push({ path: answer, json: transform(normal) });
    } else {
      rules.push({ path: answer.path, method: answer.method, status: answer.status, json: transform(answer.body) });
    }
  }
  return rules;
}

/** What the page asked to open: its window.open calls, or inside the host what reached the launcher. */
async function openedBy(page, report) {
  if (!page.host) return report.opened;
  const lines = (await page.host.launches()).split('\n').filter(Boolean);
  return lines.map((line) => String(JSON.parse(line).at(-1)));
}

async function visit(page, view) {
  await page.evaluate((route) => (location.hash = route), view.route);
  await settled(page);
  if (view.act) {
    await view.act(page);
    await settled(page);
  }
  // Press what the view offers (outside links, downloads, chips, cards), a bounded number.
  await page.evaluate(() => {
    const buttons = [.../** @type {NodeListOf<HTMLButtonElement>} */ (document.querySelectorAll('main button'))].filter(
      (b) => !/Retry|Send|Save/.test(b.textContent),
    );
    for (const b of buttons.slice(0, 40)) b.click();
  });
  await settled(page);
  return page.evaluate(() => ({
    pwned: '__pwned' in window,
    opened: window.__opened,
    navEntries: document.querySelectorAll('aside nav a').length,
    heading: document.querySelectorAll('main h1, main [role=alert]').length,
    links: [...document.querySelectorAll('*')].flatMap((el) =>
      ['href', 'src', 'srcset', 'action', 'formaction', 'poster', 'data', 'xlink:href']
        .map((a) => el.getAttribute(a))
        .filter((v) => v !== null),
    ),
  }));
}

// One test per payload; it visits every view in turn in one page.
for (const [name, transform] of Object.entries(PAYLOADS)) {
  test(
    `every view with ${name}`,
    async (ctx) => {
      const rules = [];
      for (const view of VIEWS) rules.push(...(await faultsFor(ctx, view, transform)));
      ctx.api.fault(rules);
      const page = await ctx.newPage();
      const dialogs = [];
      // Inside the host, what the page opens goes to a launcher that only
      // records it, and a dialog would stop every later WebDriver command.
      if (ctx.engine === 'chromium') {
        await page.context().route(/^https?:\/\/(?!(localhost|127\.0\.0\.1)[:/])/, (route) => route.abort());
        page.on('dialog', (d) => {
          dialogs.push(d.message());
          d.dismiss().catch(() => {});
        });
        // Record what the page asks the browser to open. Opening real tabs is
        // covered by the per-view suites; here dozens of them would only cost time.
        await page.addInitScript(() => {
          window.__opened = [];
          window.open = (url) => {
            window.__opened.push(String(url));
            return null;
          };
        });
      }
      await page.goto(ctx.url('/nowhere'));
      for (const view of VIEWS) {
        const report = await visit(page, view);
        const where = `${view.route} with ${name}`;
        assert.equal(report.pwned, false, `${where}: an injected script ran`);
        assert.deepEqual(dialogs, [], where);
        assert.equal(report.navEntries, 8, `${where}: the sidebar is gone`);
        assert.ok(report.heading > 0, `${where}: the view shows neither its heading nor an error card`);
        assert.deepEqual(
          report.links.filter((v) => UNSAFE.test(v)),
          [],
          where,
        );
        assert.deepEqual(
          (await openedBy(page, report)).filter((v) => UNSAFE.test(v)),
          [],
          where,
        );
        assert.deepEqual(page.pageErrors, [], where);
      }
    },
    { timeoutMs: 240_000 },
  ); // ten thousand cards and rows on a busy machine
}
