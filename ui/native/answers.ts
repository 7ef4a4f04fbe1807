// The host's answers and events, read into the page's types. The host is the
// page's own, but an older or broken build can answer anything: each reader
// says what an answer it cannot use gives, and none of them throws except
// where a failure is the answer (download.start).

/** What app_info answers: the program's version and platform. */
export interface AppInfo {
  version: string;
  os: string;
  arch: string;
}

/** What download.start resolves with: the verified file. */
export interface DownloadedFile {
  path: string;
  /** Absent when the host left them out; the page needs only the path. */
  bytes?: number;
  sha256?: string;
}

/**
 * A download the host remembers. "verified": the checked file is still at
 * `path`; "interrupted": `bytes` of `total` are kept, and download.start with
 * the same url and sha256 carries on from there.
 */
export interface DownloadRecord {
  url: string;
  sha256: string;
  state: 'verified' | 'interrupted';
  path: string;
  bytes: number;
  total: number | null;
  /** Unix seconds. */
  time: number;
}

export interface DownloadProgress {
  url: string;
  received: number;
  total: number | null;
  /** True while the host waits to retry a dropped connection. */
  reconnecting: boolean;
}

/** The text download.start fails with when the host answers without a file. */
export const NO_FILE_TEXT = 'Download failed: the host named no file';

function objectOf(value: unknown): Record<string, unknown> | undefined {
  return typeof value === 'object' && value !== null && !Array.isArray(value)
    ? (value as Record<string, unknown>)
    : undefined;
}

const isNumber = (value: unknown): value is number => typeof value === 'number' && Number.isFinite(value);

/** A string as is, a number or boolean as written, anything else "". */
const scalarText = (value: unknown) =>
  typeof value === 'string' || typeof value === 'number' || typeof value === 'boolean' ? String(value) : '';

/** app_info: an object gives its members as text ("" where odd); anything else gives no info. */
export function readAppInfo(answer: unknown): AppInfo | undefined {
  const r = objectOf(answer);
  return r && { version: scalarText(r.version), os: scalarText(r.os), arch: scalarText(r.arch) };
}

/**
 * download.start: the file at `path`. An answer without a path throws
 * NO_FILE_TEXT, as the row shows the file in its folder by that path and
 * without one there is nothing verified to show.
 */
export function readDownloadedFile(answer: unknown): DownloadedFile {
  const r = objectOf(answer);
  if (typeof r?.path !== 'string') throw new Error(NO_FILE_TEXT);
  return {
    path: r.path,
    bytes: isNumber(r.bytes) ? r.bytes : undefined,
    sha256: typeof r.sha256 === 'string' ? r.sha256 : undefined,
  };
}

function readDownloadRecord(value: unknown): DownloadRecord | undefined {
  const r = objectOf(value);
  if (!r) return undefined;
  const { url, sha256, state, path, bytes, total, time } = r;
  if (typeof url !== 'string' || typeof sha256 !== 'string' || typeof path !== 'string') return undefined;
  if (state !== 'verified' && state !== 'interrupted') return undefined;
  if (!isNumber(bytes) || !isNumber(time) || (total !== null && !isNumber(total))) return undefined;
  return { url, sha256, state, path, bytes, total, time };
}

/** download.list: its well-formed records; an answer that is no list gives none. */
export function readDownloadList(answer: unknown): DownloadRecord[] {
  if (!Array.isArray(answer)) return [];
  return answer.map(readDownloadRecord).filter((record) => record !== undefined);
}

/** A download-progress event's payload, or undefined when it is not one. */
export function readDownloadProgress(payload: unknown): DownloadProgress | undefined {
  const p = objectOf(payload);
  if (!p || typeof p.url !== 'string' || typeof p.received !== 'number') return undefined;
  if (p.total !== null && typeof p.total !== 'number') return undefined;
  // An older host sends no reconnecting flag: it never waits to retry.
  return { url: p.url, received: p.received, total: p.total, reconnecting: p.reconnecting === true };
}

/** The address of an open-failed event's payload, or undefined when it names none. */
export function readOpenFailure(payload: unknown): string | undefined {
  const address = objectOf(payload)?.url;
  return typeof address === 'string' ? address : undefined;
}
