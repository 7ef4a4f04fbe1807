// GET /releases: the application releases, newest first.
import { Endpoints } from './endpoints';
import {
  identifierOf,
  numberOf,
  pageItems,
  recordOf,
  scalarTextOrAbsent,
  scalarTextOrEmpty,
  stringOrAbsent,
} from './lenient';
import { useResource } from './loader';
import type { PagedList, Release, ReleaseFile } from './model';

function readFile(value: unknown): ReleaseFile | null {
  const r = recordOf(value);
  if (!r) return null;
  return {
    size: numberOf(r.size),
    checksumSha256: scalarTextOrAbsent(r.checksumSha256),
    name: scalarTextOrAbsent(r.name),
  };
}

export function readRelease(value: unknown): Release {
  const r = recordOf(value) ?? {};
  const project = recordOf(r.project);
  return {
    id: identifierOf(r.id),
    platform: scalarTextOrEmpty(r.platform),
    version: scalarTextOrEmpty(r.version),
    // An empty date is no date.
    releasedAt: stringOrAbsent(r.releasedAt) || undefined,
    downloadCount: scalarTextOrEmpty(r.downloadCount),
    downloadUrl: scalarTextOrAbsent(r.downloadUrl),
    releaseNotes: stringOrAbsent(r.releaseNotes),
    file: readFile(r.file),
    project: project ? { title: scalarTextOrEmpty(project.title) } : null,
  };
}

/** One page of releases with the server's total. */
export function readReleaseList(body: unknown): PagedList<Release> {
  return { items: pageItems(body).map(readRelease), total: numberOf(recordOf(body)?.total) };
}

export const useReleases = () => useResource(Endpoints.releases, readReleaseList);
