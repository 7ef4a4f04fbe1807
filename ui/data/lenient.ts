/**
 * Readers for API members that may break their presence or type rules. The
 * API is outside the page's control, so the resource modules read every
 * member through these: an odd member becomes an empty or absent value of the
 * right type, never an error, and the views get records whose types hold.
 *
 * The text readers differ in two ways, and their names say both: whether a
 * number or boolean counts (a "scalar" is written as text, a "string" must
 * already be one), and what anything else gives ("" or undefined).
 */
import { PAGE_SIZE } from './endpoints';
import type { Identifier } from './model';

/** The value when it is a list, otherwise an empty list. */
export function listOf<T = unknown>(value: unknown): T[] {
  return Array.isArray(value) ? (value as T[]) : [];
}

/** A string as is, a number or boolean as written; anything else gives "". */
export function scalarTextOrEmpty(value: unknown): string {
  if (typeof value === 'string') return value;
  if (typeof value === 'number' || typeof value === 'boolean') return String(value);
  return '';
}

/** A string as is, a number or boolean as written; anything else (absent, null, objects) gives undefined. */
export function scalarTextOrAbsent(value: unknown): string | undefined {
  return value === undefined || value === null || typeof value === 'object' ? undefined : scalarTextOrEmpty(value);
}

/** The value when it is a string; anything else, numbers too, gives undefined. */
export function stringOrAbsent(value: unknown): string | undefined {
  return typeof value === 'string' ? value : undefined;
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

/** A string or number identifier, otherwise undefined. */
export function identifierOf(value: unknown): Identifier | undefined {
  return typeof value === 'string' || typeof value === 'number' ? value : undefined;
}

/** The `items` of a paged list, at most one page of them, whatever the API sent. */
export function pageItems<T = unknown>(list: unknown): T[] {
  return listOf<T>(recordOf(list)?.items).slice(0, PAGE_SIZE);
}
