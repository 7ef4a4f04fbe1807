import { describe, expect, it } from 'vitest';
import { project, release } from '../../data/testRecords';
import { mergeGalleries, releasesFor } from './releaseFilter';

const releases = [
  release({ id: 1, platform: 'ANDROID' }),
  release({ id: 2, platform: 'LINUX' }),
  release({ id: 3, platform: 'android' }),
  release({ id: 4, platform: 'WEB' }),
  release({ id: 5, platform: 'LINUX' }),
];

describe('releasesFor', () => {
  it.each([
    ['All keeps every release, unknown platforms too', '', [1, 2, 3, 4, 5]],
    ['a platform keeps its releases in list order', 'LINUX', [2, 5]],
    ['matching is case-sensitive', 'ANDROID', [1]],
    ['a platform without releases gives none', 'IOS', []],
  ])('%s', (_name, platform, ids) => {
    expect(releasesFor(releases, platform).map((r) => r.id)).toEqual(ids);
  });
});

describe('mergeGalleries', () => {
  const list = (...slugs: string[]) => ({ items: slugs.map((slug) => project({ slug })) });
  it.each([
    ['first list then second', list('a', 'b'), list('c'), ['a', 'b', 'c']],
    ['a list without data adds nothing', list('a'), undefined, ['a']],
    ['an empty first list adds nothing', list(), list('c'), ['c']],
  ])('%s', (_name, first, second, expected) => {
    expect(mergeGalleries(first, second).map((p) => p.slug)).toEqual(expected);
  });
});
