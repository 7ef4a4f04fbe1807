// A desktop host for the page's tests (never part of the page): records every
// command, keeps download.start and download.list open until the test answers
// them, and emits events as the host would.
import { act, waitFor } from '@testing-library/preact';
import type { HostBridge, HostEvent } from './bridge';
import { listDownloads } from './download';
import { COMMANDS, EVENTS } from './contract';
import type { DownloadRecord } from './answers';

/** A verified download as the host lists it, and the same file interrupted. */
export const TEST_SHA = 'ab'.repeat(32);
export const VERIFIED_RECORD: DownloadRecord = {
  url: 'http://localhost:4000/files/a.tar.gz',
  sha256: TEST_SHA,
  state: 'verified',
  path: '/home/u/Downloads/a.tar.gz',
  bytes: 2048,
  total: 2048,
  time: 1_739_268_000,
};
export const INTERRUPTED_RECORD: DownloadRecord = { ...VERIFIED_RECORD, state: 'interrupted', bytes: 512, total: null };

export interface Call {
  name: string;
  args: Record<string, unknown>;
}

interface Open {
  resolve: (value: unknown) => void;
  reject: (error: unknown) => void;
}

export function installFakeHost() {
  const calls: Call[] = [];
  const listeners = new Map<string, Set<(event: HostEvent) => void>>();
  const open: Record<string, Open[]> = { [COMMANDS.downloadStart]: [], [COMMANDS.downloadList]: [] };
  const bridge: HostBridge = {
    invoke(name, args) {
      calls.push({ name, args });
      const queue = open[name];
      if (queue) return new Promise((resolve, reject) => queue.push({ resolve, reject }));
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

  /** Settles the oldest open `name` call, once the page has made one. */
  const settle = async (name: string, how: keyof Open, value: unknown, after?: () => Promise<unknown>) => {
    await waitFor(() => {
      if (open[name].length === 0) throw new Error(`no open ${name} call`);
    });
    await act(async () => {
      open[name].shift()![how](value);
      await after?.();
    });
  };

  return {
    calls,
    /** The args of each call of `name`, in order. */
    argsOf: (name: string) => calls.filter((c) => c.name === name).map((c) => c.args),
    emit: (payload: unknown) =>
      act(() => listeners.get(EVENTS.downloadProgress)?.forEach((h) => h({ event: EVENTS.downloadProgress, payload }))),
    listenerCount: () => listeners.get(EVENTS.downloadProgress)?.size ?? 0,
    resolveStart: (value: unknown) => settle(COMMANDS.downloadStart, 'resolve', value),
    rejectStart: (error: unknown) => settle(COMMANDS.downloadStart, 'reject', error),
    // Joining the call still in flight returns after every earlier caller has
    // taken the answer, so the page shows it by the time this resolves.
    answerList: (answer: unknown) => settle(COMMANDS.downloadList, 'resolve', answer, listDownloads),
    failList: (error: unknown) => settle(COMMANDS.downloadList, 'reject', error, listDownloads),
  };
}
