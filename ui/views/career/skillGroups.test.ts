import { describe, expect, it } from 'vitest';
import { groupSkills } from './skillGroups';

describe('groupSkills', () => {
  it.each([
    [
      'alternating groups give one card each, in order of first appearance',
      [
        { name: 'TS', group: 'A' },
        { name: 'Go', group: 'B' },
        { name: 'Rust', group: 'A' },
      ],
      [
        ['A', ['TS', 'Rust']],
        ['B', ['Go']],
      ],
    ],
    ['no skills give no groups', [], []],
    [
      'odd group members fall into a group named by their text',
      [
        { name: 'x', group: 7 },
        { name: 'y', group: null },
        { name: 'z', group: '7' },
      ],
      [
        ['7', ['x', 'z']],
        ['', ['y']],
      ],
    ],
  ])('%s', (_name, skills, expected) => {
    expect(groupSkills(skills).map((g) => [g.name, g.skills.map((s) => s.name)])).toEqual(expected);
  });
});
