import { describe, expect, it } from 'vitest';
import { bioParagraphs, socialLinks } from './overviewModel';

describe('bioParagraphs', () => {
  it.each([
    ['two line feeds split', 'One.\n\nTwo.', ['One.', 'Two.']],
    ['longer runs split once', 'One.\n\n\n\nTwo.', ['One.', 'Two.']],
    ['a single line feed stays inside', 'One\nstill one.', ['One\nstill one.']],
    ['CR LF CR LF does not split', 'One.\r\n\r\nTwo.', ['One.\r\n\r\nTwo.']],
    ['empty gives one empty paragraph', '', ['']],
  ])('%s', (_name, bio, expected) => {
    expect(bioParagraphs(bio)).toEqual(expected);
  });
});

describe('socialLinks', () => {
  it('keeps non-empty addresses in the order sent', () => {
    const links = socialLinks({
      github: 'https://github.com/a',
      twitter: '',
      mastodon: '',
      'stack overflow': 'https://so/a',
    });
    expect(links).toEqual([
      { network: 'github', address: 'https://github.com/a' },
      { network: 'stack overflow', address: 'https://so/a' },
    ]);
  });
  it('gives no links for no networks', () => {
    expect(socialLinks({})).toEqual([]);
  });
});
