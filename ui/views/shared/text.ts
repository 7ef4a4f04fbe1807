// Formatting rules shared by the views.

const EDIT_OPEN = '[EDIT:';
const SPACE = /\s/;

/**
 * Removes editorial notes ("[EDIT:" up to the next "]") with the whitespace
 * around each, leaving one space per note, then trims. Nothing gives "".
 * Runs in linear time, so a hostile 100 KB text with no closing "]" costs no
 * more than a plain one.
 */
export function cleanText(text: string | null | undefined): string {
  if (!text) return '';
  let out = '';
  let pos = 0;
  for (;;) {
    const open = text.indexOf(EDIT_OPEN, pos);
    if (open < 0) break;
    const close = text.indexOf(']', open + EDIT_OPEN.length);
    if (close < 0) break; // no later note can close either
    out += text.slice(pos, open).trimEnd() + ' ';
    pos = close + 1;
    while (pos < text.length && SPACE.test(text[pos])) pos++;
  }
  return (out + text.slice(pos)).trim();
}

/** The UTC calendar year of a date text as text, or undefined when absent or unparseable. */
function utcYear(date: string | null | undefined): string | undefined {
  if (!date) return undefined;
  const year = new Date(date).getUTCFullYear();
  return Number.isNaN(year) ? undefined : String(year);
}

/** "2019 — 2021", "2021", "2019 — Present", "Present", "2020" or "". */
export function yearRange(start?: string | null, end?: string | null, current = false): string {
  const from = utcYear(start);
  const to = current ? 'Present' : utcYear(end);
  if (from && to) return from === to ? from : `${from} — ${to}`;
  return from ?? to ?? '';
}

const MIB = 1_048_576;

/** "1.5 KB" below 1 MiB, "1.0 MB" from 1 MiB on; one decimal, no grouping. */
export function formatFileSize(bytes: number): string {
  return bytes < MIB ? `${(bytes / 1024).toFixed(1)} KB` : `${(bytes / MIB).toFixed(1)} MB`;
}
