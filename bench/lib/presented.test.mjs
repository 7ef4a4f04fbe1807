import { describe, expect, it } from 'vitest';
import { parseFrames, presentedAtMs, withPresented } from './presented.mjs';

// A sample whose frame had tag 3, its animation callback at 1000 ms.
const sample = { startWallMs: 980, frameTag: 3, frameWallMs: 1000, ms: 12 };

describe('parseFrames', () => {
  it('reads the watcher lines and skips anything else', () => {
    const text = '990.125 2\n\ngarbage\n1003.5 3\n1004 0\n1005 x\n-3 2\n1010.000 4\n';
    expect(parseFrames(text)).toEqual([
      { atMs: 990.125, tag: 2 },
      { atMs: 1003.5, tag: 3 },
      { atMs: 1010, tag: 4 },
    ]);
  });

  it('keeps a last line cut short only when it is whole', () => {
    expect(parseFrames('1003.5 3\n1004.2')).toEqual([{ atMs: 1003.5, tag: 3 }]);
  });
});

describe('presentedAtMs', () => {
  it.each([
    ['the frame itself', [{ atMs: 1012, tag: 3 }], 1012],
    [
      'the first noted of several',
      [
        { atMs: 1012, tag: 3 },
        { atMs: 1030, tag: 4 },
      ],
      1012,
    ],
    [
      'a frame noted before the callback is an earlier round',
      [
        { atMs: 990, tag: 3 },
        { atMs: 1020, tag: 3 },
      ],
      1020,
    ],
    [
      'the frame before, still being shown, is not it',
      [
        { atMs: 1005, tag: 2 },
        { atMs: 1025, tag: 3 },
      ],
      1025,
    ],
    ['a later frame that came with it shows it', [{ atMs: 1040, tag: 5 }], 1040],
    ['three frames on is too far to tell from a round before', [{ atMs: 1040, tag: 6 }], null],
    ['tags wrap after six', [{ atMs: 1040, tag: 1 }], null],
    ['nothing noted yet', [], null],
    ['a coarsened clock: up to a millisecond before the callback', [{ atMs: 999.2, tag: 3 }], 999.2],
  ])('%s', (_, frames, expected) => {
    expect(presentedAtMs(sample, frames)).toBe(expected);
  });

  it('wraps past the sixth tag', () => {
    const sixth = { ...sample, frameTag: 6 };
    expect(presentedAtMs(sixth, [{ atMs: 1010, tag: 2 }])).toBe(1010);
    expect(presentedAtMs(sixth, [{ atMs: 1010, tag: 3 }])).toBeNull();
  });
});

describe('withPresented', () => {
  it('measures each sample from its own start and marks an unseen frame', () => {
    const later = { startWallMs: 1040, frameTag: 5, frameWallMs: 1060, ms: 15 };
    const frames = parseFrames('1012 3\n1030 4\n1075 5\n');
    expect(withPresented([sample, later], frames).map((s) => s.presentedMs)).toEqual([32, 35]);
    expect(withPresented([later], parseFrames('1012 3\n'))[0].presentedMs).toBeNull();
  });
});
