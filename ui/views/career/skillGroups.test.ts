import { describe, expect, it } from 'vitest';
import { skill } from '../../data/testRecords';
import { groupSkills } from './skillGroups';

describe('groupSkills', () => {
  it.each([
    [
      'alternating groups give one card each, in order of first appearance',
      [skill({ name: 'TS', group: 'A' }), skill({ name: 'Go', group: 'B' }), skill({ name: 'Rust', group: 'A' })],
      [
        ['A', ['TS', 'Rust']],
        ['B', ['Go']],
      ],
    ],
    ['no skills give no groups', [], []],
    [
      'skills without a group share a group named ""',
      [skill({ name: 'x', group: '7' }), skill({ name: 'y', group: '' }), skill({ name: 'z', group: '7' })],
      [
        ['7', ['x', 'z']],
        ['', ['y']],
      ],
    ],
  ])('%s', (_name, skills, expected) => {
    expect(groupSkills(skills).map((g) => [g.name, g.skills.map((s) => s.name)])).toEqual(expected);
  });
});
