import { cleanup, render } from '@testing-library/preact';
import { afterEach, describe, expect, it } from 'vitest';
import { CoverPlaceholder } from './CoverPlaceholder';
import { glowCentre, initials, placeholderBackground, seedHash } from './cover';

afterEach(cleanup);

describe('seed hash', () => {
  it.each([
    ['', 0, 20, 20],
    ['abc', 96354, 74, 64],
    ['aaaaaaa', undefined, 49, -16],
  ])('seed %j places the glow at %s', (seed, hash, x, y) => {
    if (hash !== undefined) expect(seedHash(seed)).toBe(hash);
    expect(glowCentre(seed)).toEqual({ x, y });
  });

  it('wraps at 2^32 and reads the signed value for y', () => {
    expect(seedHash('aaaaaaa')).toBeGreaterThanOrEqual(2 ** 31);
    expect(seedHash('aaaaaaa')).toBeLessThan(2 ** 32);
  });

  it('takes the high surrogate for a code point above U+FFFF', () => {
    expect(seedHash('😀')).toBe(0xd83d);
    expect(seedHash('a😀')).toBe((97 * 31 + 0xd83d) >>> 0);
  });
});

describe('initials', () => {
  it.each([
    ['my cool project', 'MC'],
    ['Notes', 'N'],
    ['', ''],
    ['  leading space', 'L'],
    ['über\tcool', 'ÜC'],
    ['😀 smile', '😀S'],
  ])('%j gives %j', (label, text) => {
    expect(initials(label)).toBe(text);
  });
});

describe('CoverPlaceholder', () => {
  it('draws the first glow at the seeded centre over the elevated token', () => {
    expect(placeholderBackground('aaaaaaa')).toBe(
      'radial-gradient(circle at 49% -16%, color-mix(in oklab, var(--pt-accent) 55%, transparent), transparent 55%), ' +
        'radial-gradient(circle at 80% 90%, color-mix(in oklab, var(--pt-accent-alt) 40%, transparent), transparent 50%), ' +
        'var(--pt-elevated)',
    );
  });

  it('shows the initials of its label, and none for an empty label', () => {
    expect(render(<CoverPlaceholder seed="abc" label="my cool project" />).container.textContent).toBe('MC');
    expect(render(<CoverPlaceholder seed="abc" label="" />).container.textContent).toBe('');
  });
});
