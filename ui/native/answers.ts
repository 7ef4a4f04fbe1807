// The host's answers and events, read into the page's types. The host is the
// page's own, but an older or broken build can answer anything: each reader
// says what an answer it cannot use gives. Only download.start's reader
// throws, as the page shows that failure in place of the download.

/** What app_info answers: the program's version and platform. */
export interface AppInfo {
  version: string;
  os: string;
  arch: string;
}

/** What download.start resolves with: the verified file. The host sends its size and digest too; the page needs only the path. */
export interface DownloadedFile {
  path: string;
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
 * download.start: the file at `path`, handed on as the host sent it. An
 * answer without a path throws "Download failed: the host named no file": the
 * row shows the file in its folder by that path, and without one there is
 * nothing verified to show.
 */
export function readDownloadedFile(answer: unknown): DownloadedFile {
  if (typeof objectOf(answer)?.path !== 'string') throw new Error('Download failed: the host named no file');
  return answer as DownloadedFile;
}

function isDownloadRecord(value: unknown): value is DownloadRecord {
  const r = objectOf(value);
  return (
    typeof r?.url === 'string' &&
    typeof r.sha256 === 'string' &&
    (r.state === 'verified' || r.state === 'interrupted') &&
    typeof r.path === 'string' &&
    isNumber(r.bytes) &&
    (r.total === null || isNumber(r.total)) &&
    isNumber(r.time)
  );
}

/** download.list: its well-formed records; an answer that is no list gives none. */
export function readDownloadList(answer: unknown): DownloadRecord[] {
  return Array.isArray(answer) ? answer.filter(isDownloadRecord) : [];
}

/** A download-progress event's payload, or undefined when it is not one. */
export function readDownloadProgress(payload: unknown): DownloadProgress | undefined {
  const p = objectOf(payload);
  if (typeof p?.url !== 'string' || typeof p.received !== 'number' || (p.total !== null && typeof p.total !== 'number'))
    return undefined;
  // An older host sends no reconnecting flag: it never waits to retry.
  return { ...(p as Omit<DownloadProgress, 'reconnecting'>), reconnecting: p.reconnecting === true };
}

/** The address of an open-failed event's payload, or undefined when it names none. */
export function readOpenFailure(payload: unknown): string | undefined {
  const address = objectOf(payload)?.url;
  return typeof address === 'string' ? address : undefined;
}
