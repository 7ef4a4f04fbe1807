import { Download, ExternalLink, FolderOpen, X } from './icons';
import { useEffect, useRef, useState } from 'preact/hooks';
import { resolveMediaUrl } from '../../data/api';
import type { ReleaseFile } from '../../data/model';
import type { DownloadRecord } from '../../native/answers';
import { hasHostBridge } from '../../native/bridge';
import {
  cancelDownload,
  findRecord,
  listDownloads,
  onDownloadProgress,
  revealInFolder,
  startDownload,
} from '../../native/download';
import { SHA256_HEX } from './CopyChecksum';
import { openExternal } from './openExternal';
import { formatFileSize } from './text';
import { TEXTS } from '../../native/contract';

const CANCELLED = TEXTS.downloadCancelled;

// `resume` is the Resume button's text, present while the host keeps a
// partial file of this release.
type State =
  | { kind: 'idle'; resume?: string }
  | { kind: 'running'; received: number; total: number | null; reconnecting: boolean }
  | { kind: 'verified'; path: string }
  | { kind: 'failed'; text: string; resume?: string };

interface Props {
  /** The release's downloadUrl, absolute or "/files/..." under the API origin. */
  downloadUrl: string;
  /** The release's file record (checksumSha256, size, name), if it has one. */
  file: ReleaseFile | null;
  /** The look of the idle Download button. */
  variant?: 'primary' | 'secondary';
  /** The release's name in the host's notification, from releaseLabel. */
  label?: string;
}

/** "Ledgerline 1.8.0": the project's title and the version, or the version alone. */
export const releaseLabel = (title: string | undefined, version: string) => (title ? `${title} ${version}` : version);

/** "Resume · 90%" for an interrupted record; the percentage only when the size is known. */
function resumeText(record: DownloadRecord | undefined): string | undefined {
  if (record?.state !== 'interrupted') return undefined;
  const { bytes, total } = record;
  return total ? `Resume · ${Math.min(100, Math.floor((bytes / total) * 100))}%` : 'Resume';
}

function failureText(error: unknown): string {
  return typeof error === 'string' ? error : error instanceof Error ? error.message : String(error);
}

function Progress({
  received,
  total,
  reconnecting,
  onCancel,
}: {
  received: number;
  total: number | null;
  reconnecting: boolean;
  onCancel: () => void;
}) {
  const percent = total ? Math.min(100, Math.floor((received / total) * 100)) : null;
  // While the host waits to retry, the bar keeps what has arrived.
  const label = reconnecting ? 'Reconnecting…' : percent === null ? formatFileSize(received) : `${percent}%`;
  return (
    <div class="flex items-center gap-3">
      <div
        role="progressbar"
        aria-label="Download progress"
        aria-valuemin={0}
        aria-valuemax={percent === null ? undefined : 100}
        aria-valuenow={percent ?? undefined}
        aria-valuetext={label}
        class="h-1.5 w-32 overflow-hidden rounded-full bg-elevated"
      >
        <div
          class={`h-full rounded-full bg-accent ${percent === null ? 'w-1/3 animate-pulse' : ''}`}
          style={percent === null ? undefined : { width: `${percent}%` }}
        />
      </div>
      {/* The bar's value text says the same; read out from here, every step would be announced. */}
      <span aria-hidden="true" class="min-w-16 text-right text-xs whitespace-nowrap text-muted tabular">
        {label}
      </span>
      <button type="button" class="btn-secondary" onClick={onCancel}>
        <X class="size-4" />
        Cancel
      </button>
    </div>
  );
}

/**
 * A release's Download control. In the desktop host, for a file with a
 * SHA-256, the host downloads and verifies it in place: progress and Cancel
 * while it runs, then "Verified ✓" with "Show in folder", or the failure with
 * "Open in browser". The host remembers downloads: a file verified earlier
 * shows as verified, and a partial one kept after a failure offers Resume.
 * Anywhere else the address is handed to the browser.
 */
export function ReleaseDownload({ downloadUrl, file, variant = 'primary', label }: Props) {
  const [state, setState] = useState<State>({ kind: 'idle' });
  const url = resolveMediaUrl(downloadUrl);
  const sha256 = file?.checksumSha256;
  const verifiable = sha256 !== undefined && SHA256_HEX.test(sha256) && hasHostBridge();
  const unsubscribe = useRef<() => void>();
  // Counts the user's starts; NaN once unmounted. The host's list answers
  // apply only while it still holds the count they were asked under, so a
  // late answer never overrides a download the user has started since.
  const run = useRef(0);
  useEffect(
    () => () => {
      run.current = NaN;
      unsubscribe.current?.();
    },
    [],
  );
  // What the host remembers of this file, asked at mount and again should the
  // row come to show another file; an answer for a file no longer shown is dropped.
  useEffect(() => {
    if (!verifiable) return;
    let shown = true;
    void listDownloads().then((records) => {
      const record = findRecord(records, url, sha256);
      if (!shown || run.current !== 0 || !record) return;
      setState(
        record.state === 'verified'
          ? { kind: 'verified', path: record.path }
          : { kind: 'idle', resume: resumeText(record) },
      );
    });
    return () => {
      shown = false;
    };
  }, [verifiable, url, sha256]);

  const handOff = () => openExternal(downloadUrl);

  const start = async () => {
    if (!verifiable) return handOff();
    const id = ++run.current;
    setState({ kind: 'running', received: 0, total: null, reconnecting: false });
    unsubscribe.current?.();
    unsubscribe.current = onDownloadProgress(url, (progress) =>
      setState((now) => (now.kind === 'running' ? { kind: 'running', ...progress } : now)),
    );
    const size = file?.size;
    const name = file?.name;
    let failed: State;
    try {
      // A repeated start with the same url and digest is how the host resumes.
      const done = await startDownload({
        url,
        sha256,
        ...(size !== undefined && size >= 0 && Number.isInteger(size) ? { size } : {}),
        ...(name ? { name } : {}),
        ...(label ? { label } : {}),
      });
      return setState({ kind: 'verified', path: done.path });
    } catch (error) {
      const text = failureText(error);
      failed = text === CANCELLED ? { kind: 'idle' } : { kind: 'failed', text };
      setState(failed);
    } finally {
      unsubscribe.current?.();
      unsubscribe.current = undefined;
    }
    if (failed.kind !== 'failed') return;
    // The host may have kept the partial file to resume from.
    const resume = resumeText(findRecord(await listDownloads(), url, sha256));
    if (run.current === id && resume) setState({ ...failed, resume });
  };

  return (
    // Once the user has started a download in this row, what it comes to say
    // ("Verified ✓", or why it failed) is announced as it appears. Rows that
    // only show what the host remembers stay quiet while the view opens.
    <div class="flex" aria-live={run.current > 0 ? 'polite' : undefined}>
      <StateView state={state} variant={variant} url={url} onStart={start} onHandOff={handOff} />
    </div>
  );
}

interface StateViewProps {
  state: State;
  variant: 'primary' | 'secondary';
  url: string;
  onStart: () => void;
  onHandOff: () => void;
}

/** The row's controls and text for one state of its download. */
function StateView({ state, variant, url, onStart, onHandOff }: StateViewProps) {
  if (state.kind === 'running') {
    return (
      <Progress
        received={state.received}
        total={state.total}
        reconnecting={state.reconnecting}
        onCancel={() => void cancelDownload(url).catch(() => {})}
      />
    );
  }
  if (state.kind === 'verified') {
    return (
      <div class="flex items-center gap-3">
        <span class="text-sm font-medium text-success">Verified ✓</span>
        <button type="button" class="btn-secondary" onClick={() => void revealInFolder(state.path).catch(() => {})}>
          <FolderOpen class="size-4" />
          Show in folder
        </button>
      </div>
    );
  }
  if (state.kind === 'failed') {
    return (
      <div class="flex max-w-sm flex-col items-start gap-2">
        <p role="alert" class="text-xs break-all text-danger">
          {state.text}
        </p>
        <div class="flex gap-2">
          {state.resume && (
            <button type="button" class="btn-primary" onClick={onStart}>
              <Download class="size-4" />
              {state.resume}
            </button>
          )}
          <button type="button" class="btn-secondary" onClick={onHandOff}>
            <ExternalLink class="size-4" />
            Open in browser
          </button>
        </div>
      </div>
    );
  }
  return (
    <button type="button" class={variant === 'primary' ? 'btn-primary' : 'btn-secondary'} onClick={onStart}>
      <Download class="size-4" />
      {state.resume ?? 'Download'}
    </button>
  );
}
