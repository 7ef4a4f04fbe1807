import { describe, expect, it } from 'vitest';
import { category, project } from '../../data/testRecords';
import { chipCategories, filterProjects } from './projectFilter';

const projects = [
  project({
    slug: 'tally',
    title: 'Tally',
    summary: 'Budget app [EDIT: rename to Ledger]',
    technologies: [{ name: 'Flutter' }],
  }),
  project({ slug: 'atlas', title: 'Atlas CLI', summary: null, technologies: [{ name: 'Rust' }, { name: 'SQLite' }] }),
  project({ slug: 'odd', title: '42', summary: undefined, technologies: [] }),
];

describe('filterProjects', () => {
  it.each([
    ['empty query keeps all', '', ['tally', 'atlas', 'odd']],
    ['capitals find lower-case titles', 'TALLY', ['tally']],
    ['technology names are searched', 'sqlite', ['atlas']],
    ['a word only in an editorial note still matches', 'ledger', ['tally']],
    ['a title of digits is searched as text', '42', ['odd']],
    ['the query is not trimmed', ' cli', ['atlas']],
    ['no match gives none', 'haskell', []],
  ])('%s', (_name, query, expected) => {
    expect(filterProjects(projects, query).map((p) => p.slug)).toEqual(expected);
  });
});

describe('chipCategories', () => {
  it('hides categories without projects', () => {
    const cats = [
      category({ slug: 'a', projectCount: 3 }),
      category({ slug: 'b', projectCount: 0 }),
      category({ slug: 'e', projectCount: 1 }),
    ];
    expect(chipCategories(cats).map((c) => c.slug)).toEqual(['a', 'e']);
  });
});
