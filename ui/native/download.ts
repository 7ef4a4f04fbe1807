// The host's download family: fetches a release file into the user's
// download folder and verifies its SHA-256 before keeping it.
import { invokeCommand } from './bridge';

export interface DownloadArgs {
  url: string;
  sha256: string;
  size?: number;
  name?: string;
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
}

/** Downloads and verifies; rejects with the host's text (mismatch, failure, cancel). */
export function startDownload(args: DownloadArgs): Promise<DownloadedFile> {
  return invokeCommand<DownloadedFile>('download.start', { ...args });
}

/** Cancels the running download of `url`; nothing happens when there is none. */
export async function cancelDownload(url: string): Promise<void> {
  await invokeCommand('download.cancel', { url });
}

/** Shows `path` selected in the file manager. */
export async function revealInFolder(path: string): Promise<void> {
  await invokeCommand('opener.reveal_item_in_dir', { path });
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
    if (isProgress(payload) && payload.url === url) handler(payload);
  });
}
