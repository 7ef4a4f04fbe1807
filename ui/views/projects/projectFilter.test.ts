import { describe, expect, it } from 'vitest';
import { chipCategories, filterProjects } from './projectFilter';

const projects = [
  {
    slug: 'tally',
    title: 'Tally',
    summary: 'Budget app [EDIT: rename to Ledger]',
    technologies: [{ name: 'Flutter' }],
  },
  { slug: 'atlas', title: 'Atlas CLI', summary: null, technologies: [{ name: 'Rust' }, { name: 'SQLite' }] },
  { slug: 'odd', title: 42, summary: { x: 1 }, technologies: 'Go' },
];

describe('filterProjects', () => {
  it.each([
    ['empty query keeps all', '', ['tally', 'atlas', 'odd']],
    ['capitals find lower-case titles', 'TALLY', ['tally']],
    ['technology names are searched', 'sqlite', ['atlas']],
    ['a word only in an editorial note still matches', 'ledger', ['tally']],
    ['a number title is searched as text', '42', ['odd']],
    ['the query is not trimmed', ' cli', ['atlas']],
    ['no match gives none', 'haskell', []],
  ])('%s', (_name, query, expected) => {
    expect(filterProjects(projects, query).map((p) => p.slug)).toEqual(expected);
  });
});

describe('chipCategories', () => {
  it('hides categories with no, zero or non-numeric counts', () => {
    const cats = [
      { slug: 'a', projectCount: 3 },
      { slug: 'b', projectCount: 0 },
      { slug: 'c' },
      { slug: 'd', projectCount: '4' },
      { slug: 'e', projectCount: 1 },
    ];
    expect(chipCategories(cats).map((c) => c.slug)).toEqual(['a', 'e']);
  });
});
