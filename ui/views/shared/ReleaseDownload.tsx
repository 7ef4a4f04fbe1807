import { Download, ExternalLink, FolderOpen, X } from 'lucide-preact';
import { useEffect, useRef, useState } from 'preact/hooks';
import { resolveMediaUrl } from '../../data/api';
import type { ReleaseFile } from '../../data/model';
import { hasHostBridge } from '../../native/bridge';
import { cancelDownload, onDownloadProgress, revealInFolder, startDownload } from '../../native/download';
import { openExternal } from './openExternal';
import { formatFileSize } from './text';

const SHA256 = /^[0-9a-fA-F]{64}$/;
const CANCELLED = 'Download cancelled';

type State =
  | { kind: 'idle' }
  | { kind: 'running'; received: number; total: number | null }
  | { kind: 'verified'; path: string }
  | { kind: 'failed'; text: string };

interface Props {
  /** The release's downloadUrl, absolute or "/files/..." under the API origin. */
  downloadUrl: string;
  /** The release's file record (checksumSha256, size, name), if it has one. */
  file: ReleaseFile | null;
  /** The look of the idle Download button. */
  variant?: 'primary' | 'secondary';
}

function failureText(error: unknown): string {
  return typeof error === 'string' ? error : error instanceof Error ? error.message : String(error);
}

function Progress({ received, total, onCancel }: { received: number; total: number | null; onCancel: () => void }) {
  const percent = total ? Math.min(100, Math.floor((received / total) * 100)) : null;
  const label = percent === null ? formatFileSize(received) : `${percent}%`;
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
      <span class="w-16 text-right text-xs text-muted tabular">{label}</span>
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
 * "Open in browser". Anywhere else the address is handed to the browser.
 */
export function ReleaseDownload({ downloadUrl, file, variant = 'primary' }: Props) {
  const [state, setState] = useState<State>({ kind: 'idle' });
  const url = resolveMediaUrl(downloadUrl);
  const sha256 = file?.checksumSha256;
  const unsubscribe = useRef<() => void>();
  useEffect(() => () => unsubscribe.current?.(), []);

  const handOff = () => openExternal(downloadUrl);
  const verifiable = sha256 !== undefined && SHA256.test(sha256) && hasHostBridge();

  const start = async () => {
    if (!verifiable) return handOff();
    setState({ kind: 'running', received: 0, total: null });
    unsubscribe.current?.();
    unsubscribe.current = onDownloadProgress(url, ({ received, total }) =>
      setState((now) => (now.kind === 'running' ? { kind: 'running', received, total } : now)),
    );
    try {
      const size = file?.size;
      const name = file?.name;
      const done = await startDownload({
        url,
        sha256,
        ...(size !== undefined && size >= 0 && Number.isInteger(size) ? { size } : {}),
        ...(name ? { name } : {}),
      });
      setState({ kind: 'verified', path: done.path });
    } catch (error) {
      const text = failureText(error);
      setState(text === CANCELLED ? { kind: 'idle' } : { kind: 'failed', text });
    } finally {
      unsubscribe.current?.();
      unsubscribe.current = undefined;
    }
  };

  if (state.kind === 'running') {
    return (
      <Progress
        received={state.received}
        total={state.total}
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
        <button type="button" class="btn-secondary" onClick={handOff}>
          <ExternalLink class="size-4" />
          Open in browser
        </button>
      </div>
    );
  }
  return (
    <button type="button" class={variant === 'primary' ? 'btn-primary' : 'btn-secondary'} onClick={start}>
      <Download class="size-4" />
      Download
    </button>
  );
}
