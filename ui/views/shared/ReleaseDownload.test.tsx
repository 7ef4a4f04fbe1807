import { act, cleanup, fireEvent, render, screen } from '@testing-library/preact';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { setApiBase } from '../../data/api';
import type { HostBridge, HostEvent } from '../../native/bridge';
import { ReleaseDownload } from './ReleaseDownload';

const SHA = 'a'.repeat(64);
const FILE = { name: 'app-1.0.dmg', size: 2048, checksumSha256: SHA };
const URL_ABS = 'http://localhost:4000/files/releases/app-1.0.dmg';

interface Call {
  name: string;
  args: Record<string, unknown>;
}

/** A host bridge whose download.start stays open until the test settles it. */
function installHost() {
  const calls: Call[] = [];
  const listeners = new Map<string, Set<(event: HostEvent) => void>>();
  let settle: { resolve: (v: unknown) => void; reject: (e: unknown) => void } | undefined;
  const bridge: HostBridge = {
    invoke(name, args) {
      calls.push({ name, args });
      if (name === 'download.start') return new Promise((resolve, reject) => (settle = { resolve, reject }));
      return Promise.resolve(null);
    },
    events: {
      listen(name, handler) {
        if (!listeners.has(name)) listeners.set(name, new Set());
        listeners.get(name)!.add(handler);
        return () => listeners.get(name)!.delete(handler);
      },
    },
  };
  window.__HOST_BRIDGE__ = bridge;
  const emit = (payload: unknown) =>
    act(() => listeners.get('download-progress')?.forEach((h) => h({ event: 'download-progress', payload })));
  return {
    calls,
    emit,
    listenerCount: () => listeners.get('download-progress')?.size ?? 0,
    resolve: (v: unknown) =>
      act(async () => {
        settle!.resolve(v);
        await new Promise((r) => setTimeout(r, 0));
      }),
    reject: (e: unknown) =>
      act(async () => {
        settle!.reject(e);
        await new Promise((r) => setTimeout(r, 0));
      }),
  };
}

beforeEach(() => setApiBase('http://localhost:4000/api/v1'));
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
  delete window.__HOST_BRIDGE__;
});

describe('ReleaseDownload in the desktop host', () => {
  it('downloads with the catalogue digest, shows progress, then Verified with Show in folder', async () => {
    const host = installHost();
    render(<ReleaseDownload downloadUrl="/files/releases/app-1.0.dmg" file={FILE} />);
    fireEvent.click(screen.getByRole('button', { name: 'Download' }));
    expect(host.calls).toEqual([
      { name: 'download.start', args: { url: URL_ABS, sha256: SHA, size: 2048, name: 'app-1.0.dmg' } },
    ]);
    await host.emit({ url: URL_ABS, received: 512, total: 2048 });
    await host.emit({ url: 'http://localhost:4000/other', received: 2048, total: 2048 });
    await host.emit({ url: URL_ABS, received: 'x', total: 2048 });
    const bar = screen.getByRole('progressbar', { name: 'Download progress' });
    expect(bar.getAttribute('aria-valuenow')).toBe('25');
    expect(screen.getByText('25%')).toBeTruthy();

    await host.emit({ url: URL_ABS, received: 1536, total: null });
    expect(screen.getByText('1.5 KB')).toBeTruthy();
    expect(screen.getByRole('progressbar').getAttribute('aria-valuenow')).toBeNull();

    await host.resolve({ path: '/home/u/Downloads/app-1.0.dmg', bytes: 2048, sha256: SHA });
    expect(screen.getByText('Verified ✓')).toBeTruthy();
    expect(host.listenerCount()).toBe(0);
    fireEvent.click(screen.getByRole('button', { name: 'Show in folder' }));
    expect(host.calls.at(-1)).toEqual({
      name: 'opener.reveal_item_in_dir',
      args: { path: '/home/u/Downloads/app-1.0.dmg' },
    });
  });

  it('shows a failure with Open in browser, which hands the address over', async () => {
    const host = installHost();
    render(<ReleaseDownload downloadUrl="/files/releases/app-1.0.dmg" file={FILE} />);
    fireEvent.click(screen.getByRole('button', { name: 'Download' }));
    const text = `Checksum mismatch for app-1.0.dmg: expected ${SHA}, got ${'b'.repeat(64)}`;
    await host.reject(text);
    expect(screen.getByRole('alert').textContent).toBe(text);
    fireEvent.click(screen.getByRole('button', { name: 'Open in browser' }));
    await act(async () => {});
    expect(host.calls.at(-1)).toEqual({ name: 'opener.open_url', args: { url: URL_ABS } });
  });

  it('asks the host to cancel and returns to Download once cancelled', async () => {
    const host = installHost();
    render(<ReleaseDownload downloadUrl={URL_ABS} file={FILE} variant="secondary" />);
    fireEvent.click(screen.getByRole('button', { name: 'Download' }));
    fireEvent.click(screen.getByRole('button', { name: 'Cancel' }));
    expect(host.calls.at(-1)).toEqual({ name: 'download.cancel', args: { url: URL_ABS } });
    await host.reject('Download cancelled');
    expect(screen.getByRole('button', { name: 'Download' }).className).toContain('btn-secondary');
    expect(screen.queryByRole('alert')).toBeNull();
  });

  it.each([
    ['no checksum', { name: 'a.zip', size: 3 }],
    ['a malformed checksum', { checksumSha256: 'abc' }],
    ['no file record', null],
  ])('with %s keeps the hand-off to the browser', async (_, file) => {
    const host = installHost();
    render(<ReleaseDownload downloadUrl="/files/a.zip" file={file} />);
    fireEvent.click(screen.getByRole('button', { name: 'Download' }));
    await act(async () => {});
    expect(host.calls).toEqual([{ name: 'opener.open_url', args: { url: 'http://localhost:4000/files/a.zip' } }]);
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
