import { Check, Copy } from './icons';
import { useEffect, useState } from 'preact/hooks';

/** Exactly a SHA-256 in hex: 64 digits, either case. */
export const SHA256_HEX = /^[0-9a-f]{64}$/i;

/** The checksum's 64 hex digits, or undefined when there is none or it is not a SHA-256 in hex. */
export function sha256Digits(checksum: string | undefined): string | undefined {
  const text = checksum?.trim();
  return text !== undefined && SHA256_HEX.test(text) ? text : undefined;
}

/** Writes to the clipboard; a page without clipboard access rejects instead of throwing. */
async function copyText(text: string): Promise<void> {
  await navigator.clipboard.writeText(text);
}

/** How long the check mark stands in for the copy icon after a copy. */
export const COPIED_MS = 1500;

/** What a screen reader hears once the checksum is on the clipboard. */
export const COPIED_TEXT = 'SHA-256 copied';

/**
 * A small button that copies a release's SHA-256 (exactly its 64 hex digits)
 * to the clipboard and confirms with a check mark for a moment. Nothing is
 * drawn for a value that is not such a checksum.
 *
 * The check mark is only seen; the same moment is said in a status region
 * beside the button. The region stays in the page, empty between copies,
 * because screen readers announce what changes inside a live region, not a
 * region that arrives with its text.
 */
export function CopyChecksum({ checksum }: { checksum: string | undefined }) {
  const [copied, setCopied] = useState(false);
  useEffect(() => {
    if (!copied) return;
    const timer = setTimeout(() => setCopied(false), COPIED_MS);
    return () => clearTimeout(timer);
  }, [copied]);
  const digits = sha256Digits(checksum);
  if (digits === undefined) return null;
  const Icon = copied ? Check : Copy;
  return (
    <>
      <button
        type="button"
        aria-label="Copy SHA-256"
        title="Copy SHA-256"
        class={`shrink-0 rounded-lg p-1 hover:bg-elevated ${copied ? 'text-success' : 'text-subtle'}`}
        onClick={() =>
          copyText(digits).then(
            () => setCopied(true),
            // A refused clipboard leaves the icon as it was; there is nothing to undo.
            () => {},
          )
        }
      >
        <Icon class="size-3" />
      </button>
      <span role="status" class="sr-only">
        {copied ? COPIED_TEXT : ''}
      </span>
    </>
  );
}
