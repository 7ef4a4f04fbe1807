import type { Release } from '../../data/model';
import { formatFileSize } from './text';

// One formatter for every row: toLocaleDateString builds a new one on each
// call, which the desktop engine's interpreter pays for on every row drawn.
let numericDate: Intl.DateTimeFormat | undefined;

/** A release date as the user's locale writes a numeric day, month and year. */
export function localDate(text: string | undefined): string {
  const date = text ? new Date(text) : undefined;
  if (!date || Number.isNaN(date.getTime())) return 'date unknown';
  numericDate ??= new Intl.DateTimeFormat(undefined, { day: 'numeric', month: 'numeric', year: 'numeric' });
  return numericDate.format(date);
}

/** The meta line under a download: platform, date, size when there is a file, downloads. */
export function releaseMeta(release: Release): string {
  const parts = [release.platform, localDate(release.releasedAt)];
  if (release.file) parts.push(formatFileSize(release.file.size ?? 0));
  parts.push(`${release.downloadCount} downloads`);
  return parts.join(' · ');
}
