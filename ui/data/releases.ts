// GET /releases: the application releases, newest first.
import { Endpoints } from './endpoints';
import { identifierOf, numberOf, optionalText, pageItems, recordOf, stringOf, textOf } from './lenient';
import { useResource } from './loader';
import type { PagedList, Release, ReleaseFile } from './model';

function readFile(value: unknown): ReleaseFile | null {
  const r = recordOf(value);
  if (!r) return null;
  return { size: numberOf(r.size), checksumSha256: optionalText(r.checksumSha256), name: optionalText(r.name) };
}

export function readRelease(value: unknown): Release {
  const r = recordOf(value) ?? {};
  const project = recordOf(r.project);
  return {
    id: identifierOf(r.id),
    platform: textOf(r.platform),
    version: textOf(r.version),
    releasedAt: typeof r.releasedAt === 'string' && r.releasedAt !== '' ? r.releasedAt : undefined,
    downloadCount: textOf(r.downloadCount),
    downloadUrl: optionalText(r.downloadUrl),
    releaseNotes: stringOf(r.releaseNotes),
    file: readFile(r.file),
    project: project ? { title: textOf(project.title) } : null,
  };
}

/** One page of releases with the server's total. */
export function readReleaseList(body: unknown): PagedList<Release> {
  return { items: pageItems(body).map(readRelease), total: numberOf(recordOf(body)?.total) };
}

export const useReleases = () => useResource(Endpoints.releases, readReleaseList);
