/**
 * Readers for API members that may break their presence or type rules.
 * The API is outside the page's control, so a view reads members through
 * these and an odd member degrades its own spot instead of the whole view.
 */

/** The value when it is a list, otherwise an empty list. */
export function listOf<T = unknown>(value: unknown): T[] {
  return Array.isArray(value) ? (value as T[]) : [];
}

/** Text of a scalar (numbers and booleans as written); anything else gives "". */
export function textOf(value: unknown): string {
  if (typeof value === 'string') return value;
  if (typeof value === 'number' || typeof value === 'boolean') return String(value);
  return '';
}

/** Like textOf, but absent, null and non-scalars give undefined. */
export function optionalText(value: unknown): string | undefined {
  return value === undefined || value === null || typeof value === 'object'
    ? undefined
    : textOf(value);
}

/** A finite number, or undefined for anything else. */
export function numberOf(value: unknown): number | undefined {
  return typeof value === 'number' && Number.isFinite(value) ? value : undefined;
}

/** The value when it is a plain object (not a list), otherwise undefined. */
export function recordOf(value: unknown): Record<string, unknown> | undefined {
  return typeof value === 'object' && value !== null && !Array.isArray(value)
    ? (value as Record<string, unknown>)
    : undefined;
}

/** A list key for an item: its `id` when scalar, else its position. */
export function keyOf(item: unknown, index: number): string {
  const id = recordOf(item)?.id;
  return typeof id === 'string' || typeof id === 'number' ? `${id}` : `#${index}`;
}

/** A list page never carries more than this (every list request asks for pageSize=100). */
export const PAGE_SIZE = 100;

/** The `items` of a paged list, at most one page of them, whatever the API sent. */
export function pageItems<T = unknown>(list: unknown): T[] {
  return listOf<T>(recordOf(list)?.items).slice(0, PAGE_SIZE);
}
