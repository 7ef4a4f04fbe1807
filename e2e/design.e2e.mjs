// The design system's base rules and component classes as Chromium applies them.
import assert from 'node:assert/strict';
import { test } from './lib/harness.mjs';

/** Adds sample elements with the component classes to the content area. */
async function samples(page) {
  await page.evaluate(() => {
    const box = document.createElement('div');
    box.id = 'samples';
    box.innerHTML =
      '<input class="input" id="field"><button class="btn-primary" id="primary" disabled>P</button>' +
      '<button class="btn-secondary" id="secondary">S</button><p id="para">Read me</p>' +
      '<div class="card" id="card"></div><span class="eyebrow" id="eyebrow">Label</span>';
    document.querySelector('main').prepend(box);
  });
}

// Focus and theme changes fade colours in; read them once the fades are over.
const transitionsDone = (page) =>
  page.waitForFunction(() => document.getAnimations().every((a) => a.playState !== 'running'));

// WebKitGTK computes user-select under its prefixed name only.
const style = (page, selector, property) =>
  page.$eval(
    selector,
    (el, p) => getComputedStyle(el).getPropertyValue(p) || getComputedStyle(el).getPropertyValue(`-webkit-${p}`),
    property,
  );

test('component classes and base rules follow the tokens of each palette', async (ctx) => {
  const page = await ctx.newPage();
  await page.goto(ctx.url('/nowhere'));
  await page.locator('aside nav a').first().waitFor();
  await samples(page);

  assert.equal(await style(page, '#card', 'border-top-color'), 'rgb(38, 38, 42)');
  assert.equal(await style(page, '#card', 'background-color'), 'rgb(18, 18, 20)');
  assert.equal(await style(page, '#primary', 'opacity'), '0.5');
  assert.equal(await style(page, '#eyebrow', 'text-transform'), 'uppercase');
  assert.equal(await style(page, '#eyebrow', 'font-size'), '11px');
  assert.equal(await style(page, '#para', 'user-select'), 'text');
  assert.equal(await style(page, '#secondary', 'user-select'), 'none');
  assert.equal(await style(page, 'html', 'color-scheme'), 'dark');

  await page.evaluate(() => document.documentElement.setAttribute('data-theme', 'light'));
  await transitionsDone(page);
  assert.equal(await style(page, '#card', 'background-color'), 'rgb(248, 245, 240)');
  assert.equal(await style(page, 'html', 'color-scheme'), 'light');
  assert.equal(await style(page, 'html', '--pt-radius-lg'), '14px');
});

test('component classes take their radius from the tokens', async (ctx) => {
  const page = await ctx.newPage();
  await page.goto(ctx.url('/projects'));
  await page.locator('main article').first().waitFor();
  await samples(page);
  // Each class against the token it must use: set every token to a value no
  // class would carry by itself and read what the classes draw.
  const uses = [
    ['#card', '--pt-radius-lg'],
    ['main article .card-link', '--pt-radius-lg', '::after'],
    ['main article > div', '--pt-radius-lg'],
    ['#primary', '--pt-radius-md'],
    ['#secondary', '--pt-radius-md'],
    ['#field', '--pt-radius-md'],
  ];
  const radii = () =>
    page.evaluate(
      (list) =>
        list.map(([selector, , pseudo]) =>
          getComputedStyle(document.querySelector(selector), pseudo ?? null).getPropertyValue('border-top-left-radius'),
        ),
      uses,
    );
  const tokens = await page.evaluate(
    (names) => names.map((n) => getComputedStyle(document.documentElement).getPropertyValue(n).trim()),
    uses.map(([, token]) => token),
  );
  assert.deepEqual(await radii(), tokens);
  await page.evaluate(() => {
    document.documentElement.style.setProperty('--pt-radius-lg', '3px');
    document.documentElement.style.setProperty('--pt-radius-md', '5px');
  });
  assert.deepEqual(
    await radii(),
    uses.map(([, token]) => (token === '--pt-radius-lg' ? '3px' : '5px')),
  );
});

test('keyboard focus draws the accent outline, except on inputs, which turn their border accent', async (ctx) => {
  const page = await ctx.newPage();
  await page.goto(ctx.url('/nowhere'));
  await page.locator('aside nav a').first().waitFor();
  await samples(page);

  await page.focus('#field');
  await transitionsDone(page);
  assert.equal(await style(page, '#field', 'outline-style'), 'none');
  assert.equal(await style(page, '#field', 'border-top-color'), 'rgb(255, 77, 141)');

  await page.keyboard.press('Tab'); // the disabled primary button is skipped
  await transitionsDone(page);
  assert.equal(await page.evaluate(() => document.activeElement.id), 'secondary');
  assert.equal(await style(page, '#secondary', 'outline-style'), 'solid');
  assert.equal(await style(page, '#secondary', 'outline-width'), '2px');
  assert.equal(await style(page, '#secondary', 'outline-color'), 'rgb(255, 77, 141)');
  assert.equal(await style(page, '#secondary', 'outline-offset'), '2px');
});

/** Reads, in the page, the colours that a placeholder's initials sit on and their own colour, as [r, g, b, a]. */
function placeholderColours(page, title) {
  return page.evaluate((t) => {
    const rgba = (css) => {
      const [r, g, b, a = 1] = css.match(/[\d.]+/g).map(Number);
      return [r, g, b, a];
    };
    const probe = document.createElement('span');
    document.body.append(probe);
    const token = (name) => {
      probe.style.color = `var(${name})`;
      return rgba(getComputedStyle(probe).color);
    };
    const colours = {
      elevated: token('--pt-elevated'),
      accent: token('--pt-accent'),
      accentAlt: token('--pt-accent-alt'),
    };
    probe.remove();
    const card = [...document.querySelectorAll('main article')].find((a) => a.querySelector('h3')?.textContent === t);
    const initials = card.querySelector('.initials');
    return { ...colours, text: initials.textContent, initials: rgba(getComputedStyle(initials).color) };
  }, title);
}

/**
 * `top` with its alpha laid over the opaque `bottom`.
 * @param {number[]} top [r, g, b, a]
 * @param {number[]} bottom [r, g, b]
 */
const over = ([r, g, b, a], bottom) => [r, g, b].map((c, i) => a * c + (1 - a) * bottom[i]);

function contrast(one, two) {
  const luminance = (rgb) => {
    const [r, g, b] = rgb.map((c) => {
      const s = c / 255;
      return s <= 0.04045 ? s / 12.92 : ((s + 0.055) / 1.055) ** 2.4;
    });
    return 0.2126 * r + 0.7152 * g + 0.0722 * b;
  };
  const [hi, lo] = [luminance(one), luminance(two)].sort((x, y) => y - x);
  return (hi + 0.05) / (lo + 0.05);
}

test('placeholder initials: white at 80 % on the dark art, at least 3:1 on every part of the light art', async (ctx) => {
  for (const theme of ['dark', 'light']) {
    const page = await ctx.newPage();
    await page.addInitScript((t) => localStorage.setItem('portfolio.theme', t), theme);
    await page.goto(ctx.url('/apps'));
    await page.locator('main article h3', { hasText: 'Wayfinder' }).waitFor();
    await transitionsDone(page);
    const c = await placeholderColours(page, 'Wayfinder');
    assert.equal(c.text, 'W');
    if (theme === 'dark') {
      assert.deepEqual(c.initials, [255, 255, 255, 0.8]);
      continue;
    }
    // The art is the elevated colour under two glows: the accent at 55 % and the second accent at 40 %.
    for (const [part, background] of [
      ['base', c.elevated],
      ['accent glow', over([...c.accent.slice(0, 3), 0.55], c.elevated)],
      ['second glow', over([...c.accentAlt.slice(0, 3), 0.4], c.elevated)],
    ]) {
      const ratio = contrast(over(c.initials, background), background);
      assert.ok(ratio >= 3, `light theme: initials reach only ${ratio.toFixed(2)}:1 on the ${part}`);
    }
  }
});

// A universal rule that also names ::before and ::after makes the engine work
// out both pseudo-elements for every element it styles, though only a rule
// with content draws one: the build keeps such rules to the elements.
test("the style sheet's universal rules style no element's ::before or ::after", async (ctx) => {
  const page = await ctx.newPage();
  await page.goto(ctx.url('/projects'));
  await page.locator('main article').first().waitFor();
  const reaching = await page.evaluate(() => {
    const found = [];
    const visit = (rules) => {
      for (const rule of rules) {
        if ('cssRules' in rule) visit(rule.cssRules);
        if (!(rule instanceof CSSStyleRule) || rule.style.getPropertyValue('content')) continue;
        const list = rule.selectorText.split(',').map((s) => s.trim());
        if (list.includes('*') && list.some((s) => /^\*?::?(before|after)$/.test(s))) found.push(rule.selectorText);
      }
    };
    for (const sheet of document.styleSheets) visit(sheet.cssRules);
    return found;
  });
  assert.deepEqual(reaching, []);
});
