import { recordOf, stringOrAbsent } from './lenient';
import type { MediaRef } from './model';

/** A media reference whose `url` is a text, or null for anything else. */
export function readMediaRef(value: unknown): MediaRef | null {
  const r = recordOf(value);
  const url = stringOrAbsent(r?.url);
  return url === undefined ? null : { url, alt: stringOrAbsent(r?.alt) };
}
