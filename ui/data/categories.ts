// GET /categories: the project categories.
import { Endpoints } from './endpoints';
import { identifierOf, listOf, numberOf, recordOf, scalarTextOrEmpty } from './lenient';
import { useResource } from './loader';
import type { Category } from './model';

export function readCategory(value: unknown): Category {
  const r = recordOf(value) ?? {};
  return {
    id: identifierOf(r.id),
    slug: scalarTextOrEmpty(r.slug),
    name: scalarTextOrEmpty(r.name),
    projectCount: numberOf(r.projectCount) ?? 0,
  };
}

/** The categories; a body that is no list gives none. */
export const readCategories = (body: unknown): Category[] => listOf(body).map(readCategory);

export const useCategories = () => useResource(Endpoints.categories, readCategories);
