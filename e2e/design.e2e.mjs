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

const style = (page, selector, property) =>
  page.$eval(selector, (el, p) => getComputedStyle(el).getPropertyValue(p), property);

test('component classes and base rules follow the tokens of each palette', async (ctx) => {
  const page = await ctx.newPage();
  await page.goto(ctx.url('/nowhere'));
  await page.locator('aside nav a').first().waitFor();
  await samples(page);

  assert.equal(await style(page, '#card', 'border-top-color'), 'rgb(38, 38, 42)');
  assert.equal(await style(page, '#card', 'background-color'), 'rgb(18, 18, 20)');
  assert.equal(await style(page, '#card', 'border-top-left-radius'), '16px');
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
