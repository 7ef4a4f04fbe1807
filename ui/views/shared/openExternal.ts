import { resolveMediaUrl } from '../../data/api';
import { hasHostBridge, onHostOpenFailure, openUrl } from '../../native/bridge';
import { isOpenableAddress } from './safeUrl';

/** The window event that reports an address the host could not open; its detail is the address. */
export const OPEN_FAILED_EVENT = 'portfolio:open-failed';

/**
 * Opens an address or "/media/path" outside the page: through the host's
 * opener inside the desktop host, else in a new tab with noopener. In a plain
 * browser only http(s), mailto and tel addresses open; a javascript: or
 * data: address from the API is ignored. Nothing is thrown: a failure inside
 * the host is announced with OPEN_FAILED_EVENT, so that the user learns of
 * it (OpenFailureNotice); in a browser failures stay silent.
 */
export async function openExternal(address: string): Promise<void> {
  try {
    const target = address.startsWith('/') ? resolveMediaUrl(address) : address;
    if (hasHostBridge()) {
      await openUrl(target).catch(() => {
        window.dispatchEvent(new CustomEvent(OPEN_FAILED_EVENT, { detail: target }));
      });
      return;
    }
    // Only an absolute address: new URL throws on anything relative.
    const url = new URL(target);
    if (isOpenableAddress(url.href)) window.open(url.href, '_blank', 'noopener');
  } catch {
    // Opening is best effort: the view stays as it is.
  }
}

/**
 * Calls `show` with each address the host could not open: those from
 * openExternal, and those of links whose clicks the host's bridge handles
 * itself (its "open-failed" event). Returns the unsubscriber.
 */
export function onOpenFailure(show: (address: string) => void): () => void {
  const fromPage = (event: Event) => {
    const address = (event as CustomEvent<unknown>).detail;
    if (typeof address === 'string') show(address);
  };
  window.addEventListener(OPEN_FAILED_EVENT, fromPage);
  const stopHost = onHostOpenFailure(show);
  return () => {
    window.removeEventListener(OPEN_FAILED_EVENT, fromPage);
    stopHost?.();
  };
}
