import { describe, expect, it } from 'vitest';
import { mergeGalleries, releasesFor } from './releaseFilter';

const releases = [
  { id: 1, platform: 'ANDROID' },
  { id: 2, platform: 'LINUX' },
  { id: 3, platform: 'android' },
  { id: 4, platform: 'WEB' },
  { id: 5, platform: 'LINUX' },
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
  it.each([
    ['first list then second', { items: [1, 2] }, { items: [3] }, [1, 2, 3]],
    ['a list without data adds nothing', { items: [1] }, undefined, [1]],
    ['items that are not a list add nothing', { items: { 0: 'x' } }, { items: [9] }, [9]],
  ])('%s', (_name, first, second, expected) => {
    expect(mergeGalleries(first, second)).toEqual(expected);
  });
});
