import { cleanup, render, screen } from '@testing-library/preact';
import { afterEach, describe, expect, it } from 'vitest';
import type { Release } from '../../data/model';
import { release } from '../../data/testRecords';
import { ReleaseEntry } from './ReleaseEntry';

afterEach(cleanup);

const SHA = 'c'.repeat(64);
const FULL = release({
  platform: 'LINUX',
  version: '1.8.0',
  releasedAt: '2025-02-11T10:00:00Z',
  downloadCount: '12',
  downloadUrl: '/files/a.tar.gz',
  file: { size: 2048, checksumSha256: SHA },
  project: { title: 'Ledgerline' },
});
const BARE = release({ platform: 'WINDOWS', version: '0.1.0', releasedAt: '2019-09-01T09:00:00Z' });
const day = (iso: string) =>
  new Date(iso).toLocaleDateString(undefined, { day: 'numeric', month: 'numeric', year: 'numeric' });

describe('ReleaseEntry', () => {
  it.each<[string, Release, 'row' | 'box', string, string, string[]]>([
    [
      'a list row',
      FULL,
      'row',
      'LI',
      `Ledgerline v1.8.0LINUX · ${day('2025-02-11T10:00:00Z')} · 2.0 KB · 12 downloadssha256 ${SHA}Download`,
      ['Copy SHA-256', 'Download'],
    ],
    [
      'a list row without file or address',
      BARE,
      'row',
      'LI',
      `Ledgerline v0.1.0WINDOWS · ${day('2019-09-01T09:00:00Z')} · 0 downloads`,
      [],
    ],
    ['a detail box', FULL, 'box', 'DIV', `LINUX v1.8.0sha256 ${SHA} · 2.0 KBDownload`, ['Copy SHA-256', 'Download']],
    ['a detail box without file or address', BARE, 'box', 'DIV', 'WINDOWS v0.1.0', []],
  ])('as %s shows its facts and controls', (_, entry, look, tag, text, buttons) => {
    const { container } = render(<ReleaseEntry release={entry} look={look} title="Ledgerline" />);
    const root = container.firstElementChild!;
    expect(root.tagName).toBe(tag);
    expect(root.textContent).toBe(text);
    expect(screen.queryAllByRole('button').map((b) => b.getAttribute('aria-label') ?? b.textContent)).toEqual(buttons);
  });

  it.each([
    ['row', 'btn-primary'],
    ['box', 'btn-secondary'],
  ] as const)('as a %s offers Download as %s', (look, style) => {
    render(<ReleaseEntry release={FULL} look={look} title="Ledgerline" />);
    expect(screen.getByRole('button', { name: 'Download' }).className).toContain(style);
  });
});
