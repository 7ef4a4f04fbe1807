import type { PagedList, ProjectSummary, Release } from '../../data/model';

/** Releases of one platform (exact, case-sensitive); "" keeps them all. */
export function releasesFor(releases: readonly Release[], platform: string): Release[] {
  if (platform === '') return [...releases];
  return releases.filter((r) => r.platform === platform);
}

/** The gallery: first list's items, then the second's; a list without data adds nothing. */
export function mergeGalleries(
  first: PagedList<ProjectSummary>,
  second: PagedList<ProjectSummary> | undefined,
): ProjectSummary[] {
  return [...first.items, ...(second?.items ?? [])];
}
