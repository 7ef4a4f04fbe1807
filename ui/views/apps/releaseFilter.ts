import { pageItems, recordOf } from '../../data/lenient';
import type { PagedList } from '../../data/model';

/** Releases of one platform (exact, case-sensitive); "" keeps them all. */
export function releasesFor<T>(releases: readonly T[], platform: string): T[] {
  if (platform === '') return [...releases];
  return releases.filter((r) => recordOf(r)?.platform === platform);
}

/** The gallery: first list's items, then the second's; a list without data adds nothing. */
export function mergeGalleries<T>(first: PagedList<T>, second: PagedList<T> | undefined): T[];
export function mergeGalleries(first: unknown, second: unknown): unknown[];
export function mergeGalleries(first: unknown, second: unknown): unknown[] {
  return [...pageItems(first), ...pageItems(second)];
}
