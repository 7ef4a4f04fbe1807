import { act, cleanup, fireEvent, render, screen } from '@testing-library/preact';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { setApiBase } from '../../data/api';
import { listDownloads } from '../../native/download';
import { installFakeHost } from '../../native/fakeHost';
import { ReleaseDownload, releaseLabel } from './ReleaseDownload';

const SHA = 'a'.repeat(64);
const FILE = { name: 'app-1.0.dmg', size: 2048, checksumSha256: SHA };
const URL_ABS = 'http://localhost:4000/files/releases/app-1.0.dmg';
const LABEL = 'Ledgerline 1.0';
const START_ARGS = { url: URL_ABS, sha256: SHA, size: 2048, name: 'app-1.0.dmg', label: LABEL };
const PATH = '/home/u/Downloads/app-1.0.dmg';
const record = (fields: object) => ({
  url: URL_ABS,
  sha256: SHA,
  state: 'verified',
  path: PATH,
  bytes: 2048,
  total: 2048,
  time: 1_739_268_000,
  ...fields,
});

/** A row in the host whose remembered downloads are `listed`. */
async function mountRow(listed: unknown = []) {
  const host = installFakeHost();
  const view = render(<ReleaseDownload downloadUrl="/files/releases/app-1.0.dmg" file={FILE} label={LABEL} />);
  await host.answerList(listed);
  return { host, ...view };
}

beforeEach(() => setApiBase('http://localhost:4000/api/v1'));
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
  delete window.__HOST_BRIDGE__;
});

describe('ReleaseDownload in the desktop host', () => {
  it('downloads with the catalogue digest and label, shows progress, then Verified with Show in folder', async () => {
    const { host } = await mountRow();
    fireEvent.click(screen.getByRole('button', { name: 'Download' }));
    expect(host.argsOf('download.start')).toEqual([START_ARGS]);
    await host.emit({ url: URL_ABS, received: 512, total: 2048 });
    await host.emit({ url: 'http://localhost:4000/other', received: 2048, total: 2048 });
    await host.emit({ url: URL_ABS, received: 'x', total: 2048 });
    const bar = screen.getByRole('progressbar', { name: 'Download progress' });
    expect(bar.getAttribute('aria-valuenow')).toBe('25');
    expect(screen.getByText('25%')).toBeTruthy();

    await host.emit({ url: URL_ABS, received: 1536, total: null });
    expect(screen.getByText('1.5 KB')).toBeTruthy();
    expect(screen.getByRole('progressbar').getAttribute('aria-valuenow')).toBeNull();

    await host.resolveStart({ path: PATH, bytes: 2048, sha256: SHA });
    await screen.findByText('Verified ✓');
    expect(host.listenerCount()).toBe(0);
    fireEvent.click(screen.getByRole('button', { name: 'Show in folder' }));
    expect(host.calls.at(-1)).toEqual({ name: 'opener.reveal_item_in_dir', args: { path: PATH } });
  });

  it('says Reconnecting… while the host waits to retry, keeping the bar, then shows the percentage again', async () => {
    const { host } = await mountRow();
    fireEvent.click(screen.getByRole('button', { name: 'Download' }));
    const bar = () => screen.getByRole('progressbar', { name: 'Download progress' });

    await host.emit({ url: URL_ABS, received: 1024, total: 2048, reconnecting: false });
    expect(bar().getAttribute('aria-valuetext')).toBe('50%');
    await host.emit({ url: URL_ABS, received: 1024, total: 2048, reconnecting: true });
    expect(screen.getByText('Reconnecting…')).toBeTruthy();
    expect(screen.queryByText('50%')).toBeNull();
    expect([bar().getAttribute('aria-valuenow'), bar().getAttribute('aria-valuetext')]).toEqual([
      '50',
      'Reconnecting…',
    ]);

    await host.emit({ url: URL_ABS, received: 1100, total: 2048, reconnecting: false });
    expect(screen.queryByText('Reconnecting…')).toBeNull();
    expect(screen.getByText('53%')).toBeTruthy();
    expect(bar().getAttribute('aria-valuetext')).toBe('53%');
  });

  it('shows a failure with Open in browser, which hands the address over', async () => {
    const { host } = await mountRow();
    fireEvent.click(screen.getByRole('button', { name: 'Download' }));
    const text = `Checksum mismatch for app-1.0.dmg: expected ${SHA}, got ${'b'.repeat(64)}`;
    await host.rejectStart(text);
    await host.answerList([]);
    expect(screen.getByRole('alert').textContent).toBe(text);
    expect(screen.queryByRole('button', { name: /^Resume/ })).toBeNull();
    fireEvent.click(screen.getByRole('button', { name: 'Open in browser' }));
    await act(async () => {});
    expect(host.calls.at(-1)).toEqual({ name: 'opener.open_url', args: { url: URL_ABS } });
  });

  it('after a failure whose partial file the host kept, offers Resume, which starts again with the same args', async () => {
    const { host } = await mountRow();
    fireEvent.click(screen.getByRole('button', { name: 'Download' }));
    await host.emit({ url: URL_ABS, received: 1863, total: 2048 });
    await host.rejectStart('Download failed: connection reset by peer');
    await host.answerList([record({ state: 'interrupted', bytes: 1863, total: 2048 })]);

    expect(screen.getByRole('alert').textContent).toBe('Download failed: connection reset by peer');
    const resume = screen.getByRole('button', { name: /^Resume/ });
    expect(resume.textContent).toBe('Resume · 90%');
    expect(resume.className).toContain('btn-primary');
    expect(screen.getByRole('button', { name: 'Open in browser' })).toBeTruthy();

    fireEvent.click(resume);
    expect(host.argsOf('download.start')).toEqual([START_ARGS, START_ARGS]);
    expect(screen.getByRole('progressbar')).toBeTruthy();
    await host.resolveStart({ path: PATH, bytes: 2048, sha256: SHA });
    await screen.findByText('Verified ✓');
  });

  it.each([
    ['no records', []],
    ['only a verified record', [record({})]],
    ['an interrupted record of another digest', [record({ state: 'interrupted', sha256: 'c'.repeat(64) })]],
    ['a list it cannot read', { records: [] }],
  ])('after a failure with %s offers no Resume', async (_, listed) => {
    const { host } = await mountRow();
    fireEvent.click(screen.getByRole('button', { name: 'Download' }));
    await host.rejectStart('Download failed: timed out');
    await host.answerList(listed);
    expect(screen.getByRole('alert').textContent).toBe('Download failed: timed out');
    expect(screen.getAllByRole('button').map((b) => b.textContent)).toEqual(['Open in browser']);
  });

  it('stays quiet for what the host remembers, and becomes a live region once the user starts a download', async () => {
    const remembered = await mountRow([record({})]);
    expect(screen.getByText('Verified ✓')).toBeTruthy();
    expect(remembered.container.querySelector('[aria-live]')).toBeNull();
    cleanup();

    const { host, container } = await mountRow();
    fireEvent.click(screen.getByRole('button', { name: 'Download' }));
    await host.emit({ url: URL_ABS, received: 512, total: 2048 });
    const live = container.firstElementChild as HTMLElement;
    expect(live.getAttribute('aria-live')).toBe('polite');
    // The percentage is the bar's value text; in the live region it would be read at every step.
    expect(screen.getByText('25%').getAttribute('aria-hidden')).toBe('true');
    await host.resolveStart({ path: PATH, bytes: 2048, sha256: SHA });
    expect((await screen.findByText('Verified ✓')).closest('[aria-live="polite"]')).toBe(live);
  });

  it('shows a clear failure when the host answers the download without a file', async () => {
    const { host } = await mountRow();
    fireEvent.click(screen.getByRole('button', { name: 'Download' }));
    await host.resolveStart(null);
    await host.answerList([]);
    expect(screen.getByRole('alert').textContent).toBe('Download failed: the host named no file');
    expect(screen.queryByText('Verified ✓')).toBeNull();
  });

  it('asks the host to cancel and returns to Download once cancelled, without asking for its list', async () => {
    const host = installFakeHost();
    render(<ReleaseDownload downloadUrl={URL_ABS} file={FILE} variant="secondary" />);
    await host.answerList([]);
    fireEvent.click(screen.getByRole('button', { name: 'Download' }));
    fireEvent.click(screen.getByRole('button', { name: 'Cancel' }));
    expect(host.calls.at(-1)).toEqual({ name: 'download.cancel', args: { url: URL_ABS } });
    await host.rejectStart('Download cancelled');
    expect((await screen.findByRole('button', { name: 'Download' })).className).toContain('btn-secondary');
    expect(screen.queryByRole('alert')).toBeNull();
    expect(host.argsOf('download.list')).toHaveLength(1);
  });

  it.each([
    ['no records', [], 'Download', 'Download'],
    [
      'a verified record (digest in upper case)',
      [record({ sha256: SHA.toUpperCase() })],
      'Show in folder',
      'Verified ✓Show in folder',
    ],
    [
      'an interrupted record at 90%',
      [record({ state: 'interrupted', bytes: 1863, total: 2048 })],
      'Resume · 90%',
      'Resume · 90%',
    ],
    [
      'an interrupted record of unknown size',
      [record({ state: 'interrupted', bytes: 10, total: null })],
      'Resume',
      'Resume',
    ],
    ['an interrupted record with total 0', [record({ state: 'interrupted', bytes: 10, total: 0 })], 'Resume', 'Resume'],
    ['a record of another digest', [record({ sha256: 'c'.repeat(64) })], 'Download', 'Download'],
    ['a record of another address', [record({ url: `${URL_ABS}.sig` })], 'Download', 'Download'],
    ['malformed records', [null, record({ state: 'done' }), record({ bytes: '2048' })], 'Download', 'Download'],
    ['a list answer that is not a list', { records: [record({})] }, 'Download', 'Download'],
  ])('at mount with %s shows %j', async (_, listed, button, text) => {
    const { container } = await mountRow(listed);
    expect(screen.getByRole('button', { name: button })).toBeTruthy();
    expect(container.textContent).toBe(text);
  });

  it('at mount with a rejected list call shows Download', async () => {
    const host = installFakeHost();
    const { container } = render(<ReleaseDownload downloadUrl={URL_ABS} file={FILE} />);
    await host.failList('Command download.list not found');
    expect(container.textContent).toBe('Download');
  });

  it('shows the remembered file in its folder', async () => {
    const { host } = await mountRow([record({ path: '/data/kept/app-1.0.dmg' })]);
    fireEvent.click(screen.getByRole('button', { name: 'Show in folder' }));
    expect(host.calls.at(-1)).toEqual({ name: 'opener.reveal_item_in_dir', args: { path: '/data/kept/app-1.0.dmg' } });
  });

  it('resumes a remembered partial file with the same args', async () => {
    const { host } = await mountRow([record({ state: 'interrupted', bytes: 1024, total: 2048 })]);
    fireEvent.click(screen.getByRole('button', { name: 'Resume · 50%' }));
    expect(host.argsOf('download.start')).toEqual([START_ARGS]);
    expect(screen.getByRole('progressbar')).toBeTruthy();
  });

  it('ignores a list answer that arrives after the user pressed Download', async () => {
    const host = installFakeHost();
    render(<ReleaseDownload downloadUrl={URL_ABS} file={FILE} />);
    fireEvent.click(screen.getByRole('button', { name: 'Download' }));
    await host.answerList([record({})]);
    expect(screen.getByRole('progressbar')).toBeTruthy();
    expect(screen.queryByText('Verified ✓')).toBeNull();
  });

  it('asks again when the row comes to show another file, and drops the answer for the file it showed', async () => {
    const host = installFakeHost();
    const other = 'http://localhost:4000/files/releases/app-1.1.dmg';
    const { rerender, container } = render(<ReleaseDownload downloadUrl={URL_ABS} file={FILE} />);
    rerender(<ReleaseDownload downloadUrl={other} file={FILE} />);
    await host.answerList([record({}), record({ url: other, state: 'interrupted', bytes: 512, total: 2048 })]);
    expect(container.textContent).toBe('Resume · 25%');
  });

  it('ignores a list answer that arrives after unmount', async () => {
    const errors = vi.spyOn(console, 'error');
    const host = installFakeHost();
    const { unmount, container } = render(<ReleaseDownload downloadUrl={URL_ABS} file={FILE} />);
    unmount();
    await host.answerList([record({})]);
    expect(container.textContent).toBe('');
    expect(errors).not.toHaveBeenCalled();
  });

  it.each([
    ['no checksum', { name: 'a.zip', size: 3 }],
    ['a malformed checksum', { checksumSha256: 'abc' }],
    ['no file record', null],
  ])('with %s keeps the hand-off to the browser and asks for no list', async (_, file) => {
    const host = installFakeHost();
    render(<ReleaseDownload downloadUrl="/files/a.zip" file={file} />);
    fireEvent.click(screen.getByRole('button', { name: 'Download' }));
    await act(async () => {});
    expect(host.calls).toEqual([{ name: 'opener.open_url', args: { url: 'http://localhost:4000/files/a.zip' } }]);
  });

  it('shares one list call among many rows', async () => {
    const host = installFakeHost();
    const urls = [1, 2, 3, 4, 5].map((n) => `http://localhost:4000/files/app-${n}.zip`);
    render(
      <ul>
        {urls.map((url) => (
          <li key={url}>
            <ReleaseDownload downloadUrl={url} file={FILE} />
          </li>
        ))}
      </ul>,
    );
    expect(host.argsOf('download.list')).toEqual([{}]);
    await host.answerList([
      record({ url: urls[1] }),
      record({ url: urls[3], state: 'interrupted', bytes: 512, total: 2048 }),
    ]);
    expect(screen.getAllByRole('listitem').map((li) => li.textContent)).toEqual([
      'Download',
      'Verified ✓Show in folder',
      'Download',
      'Resume · 25%',
      'Download',
    ]);
    expect(host.argsOf('download.list')).toHaveLength(1);
    // Nothing is kept: a later reader asks the host again.
    const later = listDownloads();
    expect(host.argsOf('download.list')).toHaveLength(2);
    await host.answerList([]);
    await expect(later).resolves.toEqual([]);
  });
});

describe('releaseLabel', () => {
  it.each([
    ['Ledgerline', '1.8.0', 'Ledgerline 1.8.0'],
    ['', '1.8.0', '1.8.0'],
    [undefined, '2.0', '2.0'],
  ])('of %j and %j is %j', (title, version, label) => {
    expect(releaseLabel(title, version)).toBe(label);
  });
});

describe('ReleaseDownload in a plain browser', () => {
  it('opens the address in a new tab, as before', async () => {
    const opened: unknown[][] = [];
    vi.spyOn(window, 'open').mockImplementation((...args: unknown[]) => {
      opened.push(args);
      return null;
    });
    render(<ReleaseDownload downloadUrl="/files/releases/app-1.0.dmg" file={FILE} />);
    fireEvent.click(screen.getByRole('button', { name: 'Download' }));
    await act(async () => {});
    expect(opened).toEqual([[URL_ABS, '_blank', 'noopener']]);
    expect(screen.queryByRole('progressbar')).toBeNull();
  });
});
