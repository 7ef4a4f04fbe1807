import { describe, expect, it } from 'vitest';
import { readAppInfo, readDownloadedFile, readDownloadList, readDownloadProgress, readOpenFailure } from './answers';
import { INTERRUPTED_RECORD, TEST_SHA, VERIFIED_RECORD } from './fakeHost';
const ODD = [null, undefined, 'text', 42, true, []];

/** A table row: what the case is, the host's answer, what the reader gives. */
type Row = [string, unknown, unknown];
/** Rows for every answer of ODD, each read as `expected`. */
const oddRows = (as: string, expected: unknown): Row[] =>
  ODD.map((answer) => [`${JSON.stringify(answer)} ${as}`, answer, expected]);

describe('app_info', () => {
  it.each<Row>([
    [
      'the host answer',
      { version: '1.0.0', os: 'linux', arch: 'x86_64' },
      { version: '1.0.0', os: 'linux', arch: 'x86_64' },
    ],
    ['scalars as written', { version: 2, os: true, arch: 'arm64' }, { version: '2', os: 'true', arch: 'arm64' }],
    ['odd or missing members as ""', { version: null, os: { x: 1 } }, { version: '', os: '', arch: '' }],
    ...oddRows('as no info', undefined),
  ])('reads %s', (_name, answer, info) => {
    expect(readAppInfo(answer)).toEqual(info);
  });
});

describe('download.start', () => {
  it.each<Row>([
    ['the host answer', { path: '/p', bytes: 1, sha256: TEST_SHA }, { path: '/p', bytes: 1, sha256: TEST_SHA }],
    ['a path alone', { path: '/p' }, { path: '/p' }],
    // The page reads only the path; the rest is handed on as the host sent it.
    ['a path beside odd members', { path: '/p', bytes: '1' }, { path: '/p', bytes: '1' }],
  ])('reads %s', (_name, answer, file) => {
    expect(readDownloadedFile(answer)).toEqual(file);
  });

  it.each<unknown>([...ODD, {}, { path: 5 }, { path: null }, [{ path: '/p' }]])(
    'refuses %j with a clear text',
    (answer) => {
      expect(() => readDownloadedFile(answer)).toThrow('Download failed: the host named no file');
    },
  );
});

describe('download.list', () => {
  const dropped = (name: string, entry: unknown): Row => [
    `a record with ${name} dropped`,
    [entry, INTERRUPTED_RECORD],
    [INTERRUPTED_RECORD],
  ];
  it.each<Row>([
    ['well-formed records', [VERIFIED_RECORD, INTERRUPTED_RECORD], [VERIFIED_RECORD, INTERRUPTED_RECORD]],
    [
      'a record with a member the page does not know',
      [{ ...VERIFIED_RECORD, label: 'x' }],
      [{ ...VERIFIED_RECORD, label: 'x' }],
    ],
    dropped('an unknown state', { ...VERIFIED_RECORD, state: 'partial' }),
    dropped('bytes as text', { ...VERIFIED_RECORD, bytes: '2048' }),
    dropped('no total', { ...VERIFIED_RECORD, total: undefined }),
    dropped('a text total', { ...VERIFIED_RECORD, total: '2048' }),
    dropped('a null time', { ...VERIFIED_RECORD, time: null }),
    dropped('a number url', { ...VERIFIED_RECORD, url: 5 }),
    dropped('a null digest', { ...VERIFIED_RECORD, sha256: null }),
    dropped('no path', { ...VERIFIED_RECORD, path: undefined }),
    dropped('a list', [VERIFIED_RECORD]),
    ...ODD.map((entry) => dropped(JSON.stringify(entry), entry)),
    ['an object as none', { records: [VERIFIED_RECORD] }, []],
    ['a text of a list as none', '[]', []],
    ...oddRows('as none', []),
  ])('reads %s', (_name, answer, records) => {
    expect(readDownloadList(answer)).toEqual(records);
  });
});

describe('download-progress events', () => {
  const URL_A = VERIFIED_RECORD.url;
  it.each<Row>([
    [
      'a known size',
      { url: URL_A, received: 5, total: 10 },
      { url: URL_A, received: 5, total: 10, reconnecting: false },
    ],
    [
      'an unknown size',
      { url: URL_A, received: 5, total: null },
      { url: URL_A, received: 5, total: null, reconnecting: false },
    ],
    [
      'reconnecting',
      { url: URL_A, received: 5, total: 10, reconnecting: true },
      { url: URL_A, received: 5, total: 10, reconnecting: true },
    ],
    [
      'a text flag as not reconnecting',
      { url: URL_A, received: 5, total: 10, reconnecting: 'true' },
      { url: URL_A, received: 5, total: 10, reconnecting: false },
    ],
    ['a text count as none', { url: URL_A, received: 'x', total: 10 }, undefined],
    ['a missing total as none', { url: URL_A, received: 5 }, undefined],
    ['a number url as none', { url: 1, received: 5, total: 10 }, undefined],
    ...oddRows('as none', undefined),
  ])('reads %s', (_name, payload, progress) => {
    expect(readDownloadProgress(payload)).toEqual(progress);
  });
});

describe('open-failed events', () => {
  it.each<Row>([
    ['an address', { url: 'https://a.example/x', message: 'launcher failed' }, 'https://a.example/x'],
    ['no url', { message: 'launcher failed' }, undefined],
    ['a url that is not text', { url: 42 }, undefined],
    ...oddRows('as nothing', undefined),
  ])('with %s names %j', (_name, payload, address) => {
    expect(readOpenFailure(payload)).toBe(address);
  });
});
