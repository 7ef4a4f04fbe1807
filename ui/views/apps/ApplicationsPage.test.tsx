import { cleanup, fireEvent, render, screen, within } from '@testing-library/preact';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { setApiBase } from '../../data/api';
import { installFakeHost } from '../../native/fakeHost';
import { ApplicationsPage } from './ApplicationsPage';

const SHA = 'f'.repeat(64);
const release = (id: number, project: unknown, version: string) => ({
  id,
  platform: 'LINUX',
  version,
  releasedAt: '2025-02-11T10:00:00Z',
  downloadCount: 1,
  downloadUrl: `/files/releases/r${id}.tar.gz`,
  file: { name: `r${id}.tar.gz`, size: 10, checksumSha256: SHA },
  project,
});
const RELEASES = [
  release(1, { title: 'Ledgerline' }, '1.8.0'),
  release(2, null, '0.3.1'),
  release(3, { title: '' }, '2.0'),
  ...Array.from({ length: 30 }, (_, i) => release(10 + i, { title: `App ${i}` }, `1.${i}`)),
];

beforeEach(() => {
  setApiBase('http://localhost:4000/api/v1');
  // The galleries stay unanswered; the download list gets RELEASES.
  vi.stubGlobal('fetch', (address: string) =>
    address.includes('/releases')
      ? Promise.resolve(new Response(JSON.stringify({ items: RELEASES, total: RELEASES.length })))
      : new Promise(() => {}),
  );
});
afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
  delete window.__HOST_BRIDGE__;
});

describe('Applications downloads in the desktop host', () => {
  it('asks the host for its downloads once for all rows, and names each release for the notification', async () => {
    const host = installFakeHost();
    render(<ApplicationsPage />);
    const rows = await screen.findAllByRole('listitem');
    expect(rows).toHaveLength(RELEASES.length);
    await host.answerList([]);
    expect(host.argsOf('download.list')).toEqual([{}]);

    for (const row of rows.slice(0, 4)) fireEvent.click(within(row).getByRole('button', { name: 'Download' }));
    expect(host.argsOf('download.start').map((args) => args.label)).toEqual([
      'Ledgerline 1.8.0',
      '0.3.1',
      '2.0',
      'App 0 1.0',
    ]);
  });
});
