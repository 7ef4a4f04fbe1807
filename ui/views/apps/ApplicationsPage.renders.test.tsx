import { cleanup, render, screen } from '@testing-library/preact';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { setApiBase } from '../../data/api';
import { holdAnswers, type Answer } from '../../data/heldAnswers';
import { ApplicationsPage } from './ApplicationsPage';

// Counts the renders of each download row; the row itself is the real one.
const rowRenders = vi.hoisted(() => new Map<number, number>());
vi.mock('../shared/ReleaseEntry', async (importOriginal) => {
  const real = await importOriginal<typeof import('../shared/ReleaseEntry')>();
  return {
    ReleaseEntry: (props: Parameters<typeof real.ReleaseEntry>[0]) => {
      const id = props.release.id as number;
      rowRenders.set(id, (rowRenders.get(id) ?? 0) + 1);
      return real.ReleaseEntry(props);
    },
  };
});

const SHA = 'e'.repeat(64);
const RELEASES = Array.from({ length: 5 }, (_, i) => ({
  id: i + 1,
  platform: 'LINUX',
  version: `1.${i}`,
  releasedAt: '2025-02-11T10:00:00Z',
  downloadCount: 1,
  downloadUrl: `/files/releases/r${i}.tar.gz`,
  file: { name: `r${i}.tar.gz`, size: 10, checksumSha256: SHA },
  project: { title: `App ${i}` },
}));
const gallery = (title: string) => ({
  items: [{ id: title, slug: title.toLowerCase(), title, technologies: [] }],
  total: 1,
});

let answer: Map<string, Answer>;
beforeEach(() => {
  setApiBase('http://localhost:4000/api/v1');
  rowRenders.clear();
  answer = holdAnswers((address) =>
    address.includes('/releases') ? 'releases' : address.includes('flutter') ? 'flutter' : 'desktop',
  );
});
afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
});

describe('Applications while its answers arrive one by one', () => {
  it('renders the download rows once: the galleries arriving after them do not render them again', async () => {
    render(<ApplicationsPage />);
    answer.get('releases')!({ items: RELEASES, total: RELEASES.length });
    expect(await screen.findAllByRole('listitem')).toHaveLength(RELEASES.length);

    answer.get('flutter')!(gallery('Flutterling'));
    await screen.findByText('Flutterling');
    answer.get('desktop')!(gallery('Deskmate'));
    await screen.findByText('Deskmate');

    expect([...rowRenders.values()]).toEqual(RELEASES.map(() => 1));
  });
});
