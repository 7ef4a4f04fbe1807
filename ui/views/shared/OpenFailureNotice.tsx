import { X } from './icons';
import { useEffect, useState } from 'preact/hooks';
import { onOpenFailure } from './openExternal';

/** How long a notice stays up on its own. */
export const NOTICE_MS = 8000;

/** Puts `text` on the clipboard; the async API where the page may use it, else a hidden selection. */
async function copyText(text: string): Promise<void> {
  try {
    await navigator.clipboard.writeText(text);
    return;
  } catch {
    // Falls through to the selection copy below.
  }
  const area = document.createElement('textarea');
  area.value = text;
  area.setAttribute('readonly', '');
  area.style.position = 'fixed';
  area.style.opacity = '0';
  document.body.append(area);
  area.select();
  document.execCommand('copy');
  area.remove();
}

/**
 * A small notice in the corner when the desktop host could not open an
 * address: "Couldn't open <address>", a Copy address button and a close
 * button. It closes by itself after NOTICE_MS; a new failure replaces it.
 */
export function OpenFailureNotice() {
  const [failure, setFailure] = useState<{ address: string; copied: boolean } | null>(null);

  useEffect(() => onOpenFailure((address) => setFailure({ address, copied: false })), []);

  useEffect(() => {
    if (!failure) return undefined;
    const timer = setTimeout(() => setFailure(null), NOTICE_MS);
    return () => clearTimeout(timer);
  }, [failure]);

  if (!failure) return null;
  const copy = () =>
    copyText(failure.address).then(
      () => setFailure((shown) => (shown && shown.address === failure.address ? { ...shown, copied: true } : shown)),
      () => {},
    );
  return (
    <div
      role="status"
      aria-label="Open failed"
      class="card fixed right-6 bottom-6 z-50 flex max-w-md items-start gap-3 p-4 text-sm floating"
    >
      <p class="min-w-0 flex-1 break-all">
        Couldn't open <span class="font-medium">{failure.address}</span>
      </p>
      <button type="button" class="btn-secondary shrink-0 px-3 py-1 text-xs" onClick={copy}>
        {failure.copied ? 'Copied' : 'Copy address'}
      </button>
      <button
        type="button"
        aria-label="Dismiss"
        class="shrink-0 rounded-lg p-1 text-muted hover:bg-elevated"
        onClick={() => setFailure(null)}
      >
        <X class="size-4" />
      </button>
    </div>
  );
}
