import { readFileSync } from 'node:fs';
import { expect, it } from 'vitest';

// The host paints product.json's "background" before the page has loaded
// (and before it has said which theme it shows); the dark palette, which a
// first start shows, must begin with the same colour or the window flashes.
it("starts the dark palette from the product's background", () => {
  const read = (path: string) => readFileSync(new URL(path, import.meta.url), 'utf8');
  const product = JSON.parse(read('../../product.json')) as { background: string };
  const dark = /:root,\s*\[data-theme='dark'\]\s*\{([^}]*)\}/.exec(read('./index.css'));
  expect(dark, 'the dark palette block').not.toBeNull();
  const background = /--pt-background:\s*([^;]+);/.exec(dark![1]);
  expect(background?.[1].trim().toLowerCase()).toBe(product.background.toLowerCase());
});
