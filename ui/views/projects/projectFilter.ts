import type { Category, ProjectSummary } from '../../data/model';

/**
 * The text the search box matches against: title, the summary as received
 * (editorial notes included, so a word only in a note still finds the
 * project) and the technology names.
 */
export function searchTextOf(project: ProjectSummary): string {
  const techs = project.technologies.map((t) => t.name);
  return `${project.title} ${project.summary ?? ''} ${techs.join(' ')}`;
}

/** Projects whose search text contains `query`, ignoring case; list order kept. */
export function filterProjects(items: readonly ProjectSummary[], query: string): ProjectSummary[] {
  if (query === '') return [...items];
  const needle = query.toLowerCase();
  return items.filter((p) => searchTextOf(p).toLowerCase().includes(needle));
}

/** Categories that get a chip: those holding at least one project. */
export function chipCategories(categories: readonly Category[]): Category[] {
  return categories.filter((c) => c.projectCount > 0);
}
