// The host's download family: fetches a release file into the user's
// download folder and verifies its SHA-256 before keeping it.
import { invokeCommand } from './bridge';

export interface DownloadArgs {
  url: string;
  sha256: string;
  size?: number;
  name?: string;
  /** The release as the desktop notification names it: "Ledgerline 1.8.0". */
  label?: string;
}

/** What download.start resolves with: the verified file. */
export interface DownloadedFile {
  path: string;
  bytes: number;
  sha256: string;
}

export interface DownloadProgress {
  url: string;
  received: number;
  total: number | null;
  /** True while the host waits to retry a dropped connection. */
  reconnecting: boolean;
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

/** Downloads and verifies; rejects with the host's text (mismatch, failure, cancel). */
export async function startDownload(args: DownloadArgs): Promise<DownloadedFile> {
  const done = await invokeCommand<DownloadedFile | null>('download.start', { ...args });
  // The row shows the file in its folder by this path; without one there is nothing verified to show.
  if (typeof done?.path !== 'string') throw new Error('Download failed: the host named no file');
  return done;
}

/** Cancels the running download of `url`; nothing happens when there is none. */
export async function cancelDownload(url: string): Promise<void> {
  await invokeCommand('download.cancel', { url });
}

/** Shows `path` selected in the file manager. */
export async function revealInFolder(path: string): Promise<void> {
  await invokeCommand('opener.reveal_item_in_dir', { path });
}

const isNumber = (value: unknown): value is number => typeof value === 'number' && Number.isFinite(value);

function isRecord(value: unknown): value is DownloadRecord {
  const r = value as DownloadRecord | null;
  return (
    typeof r === 'object' &&
    r !== null &&
    typeof r.url === 'string' &&
    typeof r.sha256 === 'string' &&
    (r.state === 'verified' || r.state === 'interrupted') &&
    typeof r.path === 'string' &&
    isNumber(r.bytes) &&
    (r.total === null || isNumber(r.total)) &&
    isNumber(r.time)
  );
}

// Every download row on a page asks at mount; they share the one call in
// flight. Nothing is kept once it settles, as files come and go meanwhile.
let listing: Promise<DownloadRecord[]> | undefined;

/** The downloads the host remembers; none when it gives no list or fails. */
export function listDownloads(): Promise<DownloadRecord[]> {
  return (listing ??= invokeCommand('download.list', {})
    .then(
      (answer) => (Array.isArray(answer) ? answer.filter(isRecord) : []),
      () => [],
    )
    .finally(() => (listing = undefined)));
}

/** The host's record of this file (same url, same digest in any case), a verified one first. */
export function recordOf(records: DownloadRecord[], url: string, sha256: string): DownloadRecord | undefined {
  const mine = records.filter((r) => r.url === url && r.sha256.toLowerCase() === sha256.toLowerCase());
  return mine.find((r) => r.state === 'verified') ?? mine[0];
}

function isProgress(value: unknown): value is DownloadProgress {
  const p = value as DownloadProgress | null;
  return (
    typeof p === 'object' &&
    p !== null &&
    typeof p.url === 'string' &&
    typeof p.received === 'number' &&
    (p.total === null || typeof p.total === 'number')
  );
}

/** Calls `handler` with each progress event of `url`; returns the unsubscriber. */
export function onDownloadProgress(url: string, handler: (progress: DownloadProgress) => void): () => void {
  const events = window.__HOST_BRIDGE__?.events;
  if (!events) return () => {};
  return events.listen('download-progress', ({ payload }) => {
    // An older host sends no reconnecting flag: it never waits to retry.
    if (isProgress(payload) && payload.url === url)
      handler({ ...payload, reconnecting: payload.reconnecting === true });
  });
}
