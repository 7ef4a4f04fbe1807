import { afterEach, describe, expect, it } from 'vitest';
import type { HostEvent } from './bridge';
import type { DownloadProgress } from './answers';
import { findRecord, listDownloads, onDownloadProgress, startDownload } from './download';
import { INTERRUPTED_RECORD, TEST_SHA, VERIFIED_RECORD, installFakeHost } from './fakeHost';
const URL_A = VERIFIED_RECORD.url;

afterEach(() => {
  delete window.__HOST_BRIDGE__;
});

describe('listDownloads', () => {
  it.each([
    ['well-formed records', [VERIFIED_RECORD, INTERRUPTED_RECORD], [VERIFIED_RECORD, INTERRUPTED_RECORD]],
    ['an empty list', [], []],
    // Every other odd answer and entry is in the reader's table (answers.test.ts).
    [
      'malformed entries among good ones',
      [null, { ...VERIFIED_RECORD, state: 'partial' }, INTERRUPTED_RECORD],
      [INTERRUPTED_RECORD],
    ],
    ['an object', { records: [VERIFIED_RECORD] }, []],
  ])('reads %s as typed records', async (_, answer, records) => {
    const host = installFakeHost();
    const listed = listDownloads();
    await host.answerList(answer);
    await expect(listed).resolves.toEqual(records);
    expect(host.calls).toEqual([{ name: 'download.list', args: {} }]);
  });

  it('counts a rejected call as no records', async () => {
    const host = installFakeHost();
    const listed = listDownloads();
    await host.failList('Command download.list not found');
    await expect(listed).resolves.toEqual([]);
  });

  it('counts a missing bridge as no records', async () => {
    await expect(listDownloads()).resolves.toEqual([]);
  });

  it('shares the call in flight, and asks the host again once it has settled', async () => {
    const host = installFakeHost();
    const callers = [listDownloads(), listDownloads(), listDownloads()];
    expect(host.argsOf('download.list')).toHaveLength(1);
    await host.answerList([VERIFIED_RECORD]);
    for (const answer of await Promise.all(callers)) expect(answer).toEqual([VERIFIED_RECORD]);

    const later = listDownloads();
    expect(host.argsOf('download.list')).toHaveLength(2);
    await host.answerList([]);
    await expect(later).resolves.toEqual([]);
  });
});

describe('findRecord', () => {
  const other = { ...VERIFIED_RECORD, url: 'http://localhost:4000/files/b.tar.gz' };
  it.each([
    [
      'the same digest in upper case',
      [{ ...INTERRUPTED_RECORD, sha256: TEST_SHA.toUpperCase() }],
      TEST_SHA,
      'interrupted',
    ],
    ['a digest asked in upper case', [VERIFIED_RECORD], TEST_SHA.toUpperCase(), 'verified'],
    ['a verified record before an interrupted one', [INTERRUPTED_RECORD, VERIFIED_RECORD], TEST_SHA, 'verified'],
    ['a record of another digest only', [{ ...VERIFIED_RECORD, sha256: 'cd'.repeat(32) }], TEST_SHA, undefined],
    ['a record of another address only', [other], TEST_SHA, undefined],
    ['no records', [], TEST_SHA, undefined],
  ])('finds %s', (_, records, sha256, state) => {
    expect(findRecord(records, URL_A, sha256)?.state).toBe(state);
  });
});

describe('startDownload', () => {
  it('sends the label with the rest of the args', async () => {
    const host = installFakeHost();
    const done = startDownload({ url: URL_A, sha256: TEST_SHA, label: 'Ledgerline 1.8.0' });
    await host.resolveStart({ path: '/p', bytes: 1, sha256: TEST_SHA });
    await expect(done).resolves.toEqual({ path: '/p', bytes: 1, sha256: TEST_SHA });
    expect(host.argsOf('download.start')).toEqual([{ url: URL_A, sha256: TEST_SHA, label: 'Ledgerline 1.8.0' }]);
  });

  // The other answers without a file are in the reader's table (answers.test.ts).
  it.each([null, { path: 5 }])('rejects with a clear text when the host answers %j', async (answer) => {
    const host = installFakeHost();
    const done = startDownload({ url: URL_A, sha256: TEST_SHA });
    await host.resolveStart(answer);
    await expect(done).rejects.toThrow('Download failed: the host named no file');
  });
});

describe('onDownloadProgress', () => {
  // Which payloads count, and how reconnecting is read, is in the reader's table (answers.test.ts).
  it('hands on the read progress of its own address only', () => {
    const handlers: ((event: HostEvent) => void)[] = [];
    window.__HOST_BRIDGE__ = {
      invoke: async () => null,
      events: { listen: (_name, handler) => (handlers.push(handler), () => {}) },
    };
    const seen: DownloadProgress[] = [];
    onDownloadProgress(URL_A, (p) => seen.push(p));
    for (const payload of [
      { url: URL_A, received: 5, total: 10 },
      { url: `${URL_A}.sig`, received: 1, total: 1 },
      { url: URL_A, received: 'x', total: 10 },
      { url: URL_A, received: 7, total: 10, reconnecting: true },
    ])
      handlers[0]({ event: 'download-progress', payload });
    expect(seen).toEqual([
      { url: URL_A, received: 5, total: 10, reconnecting: false },
      { url: URL_A, received: 7, total: 10, reconnecting: true },
    ]);
  });
});
