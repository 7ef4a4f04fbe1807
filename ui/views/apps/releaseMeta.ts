import { formatFileSize } from '../shared/text';
import { numberOf, recordOf, textOf } from '../shared/lenient';

/** A release date as the user's locale writes a numeric day, month and year. */
export function localDate(text: unknown): string {
  const date = typeof text === 'string' && text !== '' ? new Date(text) : undefined;
  if (!date || Number.isNaN(date.getTime())) return 'date unknown';
  return date.toLocaleDateString(undefined, { day: 'numeric', month: 'numeric', year: 'numeric' });
}

/** The meta line under a download: platform, date, size when there is a file, downloads. */
export function releaseMeta(release: unknown): string {
  const r = recordOf(release) ?? {};
  const file = recordOf(r.file);
  const parts = [textOf(r.platform), localDate(r.releasedAt)];
  if (file) parts.push(formatFileSize(numberOf(file.size) ?? 0));
  parts.push(`${textOf(r.downloadCount)} downloads`);
  return parts.join(' · ');
}
