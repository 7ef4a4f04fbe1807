// The host's download family: fetches a release file into the user's
// download folder and verifies its SHA-256 before keeping it.
import {
  readDownloadedFile,
  readDownloadList,
  readDownloadProgress,
  type DownloadedFile,
  type DownloadProgress,
  type DownloadRecord,
} from './answers';
import { invokeCommand } from './bridge';
import { COMMANDS, EVENTS } from './contract';

export interface DownloadArgs {
  url: string;
  sha256: string;
  size?: number;
  name?: string;
  /** The release as the desktop notification names it: "Ledgerline 1.8.0". */
  label?: string;
}

/** Downloads and verifies; rejects with the host's text (mismatch, failure, cancel). */
export async function startDownload(args: DownloadArgs): Promise<DownloadedFile> {
  return readDownloadedFile(await invokeCommand(COMMANDS.downloadStart, { ...args }));
}

/** Cancels the running download of `url`; nothing happens when there is none. */
export async function cancelDownload(url: string): Promise<void> {
  await invokeCommand(COMMANDS.downloadCancel, { url });
}

/** Shows `path` selected in the file manager. */
export async function revealInFolder(path: string): Promise<void> {
  await invokeCommand(COMMANDS.revealItemInDir, { path });
}

// Every download row on a page asks at mount; they share the one call in
// flight. Nothing is kept once it settles, as files come and go meanwhile.
let listing: Promise<DownloadRecord[]> | undefined;

/** The downloads the host remembers; none when it gives no list or fails. */
export function listDownloads(): Promise<DownloadRecord[]> {
  return (listing ??= invokeCommand(COMMANDS.downloadList, {})
    .then(readDownloadList, () => [])
    .finally(() => (listing = undefined)));
}

/** The host's record of this file (same url, same digest in any case), a verified one first. */
export function findRecord(records: DownloadRecord[], url: string, sha256: string): DownloadRecord | undefined {
  const mine = records.filter((r) => r.url === url && r.sha256.toLowerCase() === sha256.toLowerCase());
  return mine.find((r) => r.state === 'verified') ?? mine[0];
}

/** Calls `handler` with each progress event of `url`; returns the unsubscriber. */
export function onDownloadProgress(url: string, handler: (progress: DownloadProgress) => void): () => void {
  const events = window.__HOST_BRIDGE__?.events;
  if (!events) return () => {};
  return events.listen(EVENTS.downloadProgress, ({ payload }) => {
    const progress = readDownloadProgress(payload);
    if (progress?.url === url) handler(progress);
  });
}
