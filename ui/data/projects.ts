// GET /projects and GET /projects/<slug>: the project list and one project.
import { Endpoints } from './endpoints';
import {
  identifierOf,
  listOf,
  numberOf,
  pageItems,
  recordOf,
  scalarTextOrAbsent,
  scalarTextOrEmpty,
  stringOrAbsent,
} from './lenient';
import { useResource } from './loader';
import { readMediaRef } from './media';
import type { GalleryItem, PagedList, ProjectDetail, ProjectSummary } from './model';
import { readRelease } from './releases';

export function readProjectSummary(value: unknown): ProjectSummary {
  const r = recordOf(value) ?? {};
  const category = recordOf(r.category);
  return {
    id: identifierOf(r.id),
    slug: scalarTextOrEmpty(r.slug),
    title: scalarTextOrEmpty(r.title),
    summary: stringOrAbsent(r.summary),
    category: category ? { name: scalarTextOrEmpty(category.name) } : null,
    cover: readMediaRef(r.cover),
    technologies: listOf(r.technologies).map((t) => {
      const tech = recordOf(t) ?? {};
      return { id: identifierOf(tech.id), name: scalarTextOrEmpty(tech.name) };
    }),
    featured: r.featured === true,
  };
}

function readGalleryItem(value: unknown): GalleryItem {
  const r = recordOf(value) ?? {};
  return {
    id: identifierOf(r.id),
    kind: scalarTextOrEmpty(r.kind),
    url: stringOrAbsent(r.url) ?? '',
    alt: scalarTextOrEmpty(r.alt),
  };
}

export function readProjectDetail(body: unknown): ProjectDetail {
  const r = recordOf(body) ?? {};
  return {
    ...readProjectSummary(r),
    description: stringOrAbsent(r.description),
    liveUrl: scalarTextOrAbsent(r.liveUrl),
    gallery: listOf(r.gallery).map(readGalleryItem),
    releases: listOf(r.releases).map(readRelease),
  };
}

/** One page of projects with the server's total. */
export function readProjectList(body: unknown): PagedList<ProjectSummary> {
  return { items: pageItems(body).map(readProjectSummary), total: numberOf(recordOf(body)?.total) };
}

/** The first page of projects, of one category when a non-empty slug is given. */
export const useProjects = (category?: string) => useResource(Endpoints.projects(category), readProjectList);

/** One project in full. */
export const useProject = (slug: string) => useResource(Endpoints.project(slug), readProjectDetail);
