import { describe, expect, it } from 'vitest';
import { category, project, release } from '../../data/testRecords';
import { countFilledCategories, cutCodeUnits, latestReleaseLine, pickFeatured } from './dashboardModel';

describe('cutCodeUnits', () => {
  const a79 = 'a'.repeat(79);
  it.each([
    ['shorter than the limit stays whole', 'short', 'short'],
    ['exactly at the limit stays whole', 'b'.repeat(80), 'b'.repeat(80)],
    ['longer is cut to 80 units', 'c'.repeat(81), 'c'.repeat(80)],
    ['a pair straddling the cut is dropped whole', `${a79}😀tail`, a79],
    ['a pair ending right at the cut is kept', `${'a'.repeat(78)}😀tail`, `${'a'.repeat(78)}😀`],
  ])('%s', (_name, input, expected) => {
    const out = cutCodeUnits(input, 80);
    expect(out).toBe(expected);
    // No lone high surrogate may end the excerpt.
    expect(out).not.toMatch(/[\uD800-\uDBFF]$/);
  });
});

describe('countFilledCategories', () => {
  it.each([
    ['counts only positive counts', [2, 0, 5], 2],
    ['no categories count nothing', [], 0],
  ])('%s', (_name, counts, expected) => {
    expect(countFilledCategories(counts.map((projectCount) => category({ projectCount })))).toBe(expected);
  });
});

describe('pickFeatured', () => {
  it('keeps the first three featured projects in list order', () => {
    const items = [1, 2, 3, 4, 5, 6].map((id) => project({ id, featured: id !== 2 }));
    expect(pickFeatured(items).map((p) => p.id)).toEqual([1, 3, 4]);
  });
  it('leaves out projects not marked featured', () => {
    expect(pickFeatured([project({ featured: false }), project({ featured: null }), project()])).toEqual([]);
  });
});

describe('latestReleaseLine', () => {
  it.each([
    [
      'full release',
      { project: { title: 'Tally' }, version: '2.1.0', releaseNotes: 'Faster sync.' },
      'Latest release: Tally v2.1.0 — Faster sync.',
    ],
    [
      'notes are cleaned before the cut',
      { project: { title: 'T' }, version: '1', releaseNotes: ` [EDIT: x] ${'n'.repeat(90)}` },
      `Latest release: T v1 — ${'n'.repeat(80)}`,
    ],
    [
      'notes of only editorial notes give an empty excerpt',
      { project: { title: 'T' }, version: '1', releaseNotes: '[EDIT: later]' },
      'Latest release: T v1 — ',
    ],
    ['no project leaves the title out', { version: '1.0' }, 'Latest release:  v1.0 — '],
    ['empty members show as empty', { project: { title: '' }, version: '' }, 'Latest release:  v — '],
  ])('%s', (_name, fields, expected) => {
    expect(latestReleaseLine(release(fields))).toBe(expected);
  });
});
