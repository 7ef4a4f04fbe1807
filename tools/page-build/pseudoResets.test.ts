import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { transform } from 'lightningcss';
import { describe, expect, it } from 'vitest';
import { withoutUniversalPseudoResets } from './pseudoResets';

const flat = (css: string) => css.replace(/\s+/g, ' ').trim();
const out = (css: string) => flat(withoutUniversalPseudoResets(css));
// The sheet as the same printer writes it, untouched.
const printed = (css: string) => flat(transform({ filename: 'style.css', code: Buffer.from(css) }).code.toString());

describe('withoutUniversalPseudoResets', () => {
  it.each([
    ['the reset idiom keeps to the elements', '*, ::before, ::after { margin: 0 }', '* { margin: 0; }'],
    ['with the universal selector written out', '*, *::before, *::after { margin: 0 }', '* { margin: 0; }'],
    ['a var() reference survives', '*, ::before { border-color: var(--line) }', '* { border-color: var(--line); }'],
    ['inside a layer', '@layer base { *, ::after { padding: 0 } }', '@layer base { * { padding: 0; } }'],
    [
      'inside @media and @supports',
      '@media print { @supports (color: red) { *, ::before { color: red } } }',
      '@media print { @supports (color: red) { * { color: red; } } }',
    ],
    [
      'other pseudo-elements of the list stay',
      '*, ::before, ::backdrop, ::file-selector-button { margin: 0 }',
      '*, ::backdrop, ::file-selector-button { margin: 0; }',
    ],
  ])('%s', (_, css, expected) => {
    expect(out(css)).toBe(expected);
  });

  it.each([
    ['a rule that sets content draws its boxes', '*, ::before { content: "" }'],
    ['the same in an !important declaration', '*, ::after { content: "x" !important }'],
    ['a list without * alone', 'a, ::before { margin: 0 }'],
    ["a named element's pseudo-element", '*, a::after { margin: 0 }'],
    ['a compound universal selector', '*:hover, ::before { margin: 0 }'],
    ['a pseudo-element alone', '::before { margin: 0 }'],
  ])('leaves alone %s', (_, css) => {
    expect(out(css)).toBe(printed(css));
  });

  it('takes the rules apart one by one: only the reset rule among others changes', () => {
    const css = '.a::after { content: "" } *, ::after { margin: 0 } .b, ::after { color: red }';
    expect(out(css)).toBe('.a:after { content: ""; } * { margin: 0; } .b, :after { color: red; }');
  });

  it("keeps to the elements in the style compiler's own reset, and drops nothing else", () => {
    const require = createRequire(import.meta.url);
    const preflight = readFileSync(require.resolve('tailwindcss/preflight.css'), 'utf8');
    const before = printed(preflight);
    const after = out(preflight);
    expect(before).toMatch(/\*, :after, :before, ::backdrop, ::file-selector-button \{ box-sizing: border-box;/);
    expect(after).toMatch(/\* ?, ::backdrop, ::file-selector-button \{ box-sizing: border-box;/);
    expect(after.replace('*, ::backdrop', '*, :after, :before, ::backdrop')).toBe(before);
  });
});
