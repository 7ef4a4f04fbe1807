import { listOf, numberOf, recordOf, scalarTextOrEmpty } from '../../data/lenient';

/**
 * The text the search box matches against: title, the summary as received
 * (editorial notes included, so a word only in a note still finds the
 * project) and the technology names.
 */
export function searchTextOf(project: unknown): string {
  const p = recordOf(project) ?? {};
  const techs = listOf(p.technologies).map((t) => scalarTextOrEmpty(recordOf(t)?.name));
  return `${scalarTextOrEmpty(p.title)} ${scalarTextOrEmpty(p.summary)} ${techs.join(' ')}`;
}

/** Projects whose search text contains `query`, ignoring case; list order kept. */
export function filterProjects<T>(items: readonly T[], query: string): T[] {
  if (query === '') return [...items];
  const needle = query.toLowerCase();
  return items.filter((p) => searchTextOf(p).toLowerCase().includes(needle));
}

/** Categories that get a chip: those holding at least one project. */
export function chipCategories<T>(categories: readonly T[]): T[] {
  return categories.filter((c) => (numberOf(recordOf(c)?.projectCount) ?? 0) > 0);
}
