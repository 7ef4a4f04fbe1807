import { resolveMediaUrl } from '../../data/api';
import { OPENABLE_SCHEMES } from '../../native/contract';

/** The scheme of an address (resolved against the page), or "" when it does not parse. */
function schemeOf(address: string): string {
  try {
    return new URL(address, document.baseURI).protocol;
  } catch {
    return '';
  }
}

/**
 * Whether an address from the API may be opened outside the page. Only web,
 * mail and telephone addresses qualify: a javascript: or data: address would
 * run or show content the API chose, with the page's authority.
 */
export function isOpenableAddress(address: string): boolean {
  // The same schemes the host's URL scope admits, so a browser tab gets no others.
  return OPENABLE_SCHEMES.has(schemeOf(address));
}

/**
 * The image source for a media path from the API, or undefined when it is
 * missing or would resolve to anything but an http(s) address or the page's
 * own origin.
 */
export function safeMediaSrc(path: string | undefined): string | undefined {
  if (!path) return undefined;
  const address = resolveMediaUrl(path);
  const scheme = schemeOf(address);
  return scheme === 'http:' || scheme === 'https:' || scheme === location.protocol ? address : undefined;
}
