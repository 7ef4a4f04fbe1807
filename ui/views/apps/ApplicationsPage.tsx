import { useState } from 'preact/hooks';
import { Endpoints } from '../../data/endpoints';
import { useResource } from '../../data/loader';
import type { PagedList, ProjectSummary, Release } from '../../data/model';
import { PageHeader } from '../shared/PageHeader';
import { ProjectCard } from '../shared/ProjectCard';
import { StatePanel } from '../shared/StatePanel';
import { CopyChecksum } from '../shared/CopyChecksum';
import { ReleaseDownload } from '../shared/ReleaseDownload';
import { keyOf, optionalText, pageItems, recordOf, textOf } from '../shared/lenient';
import { PLATFORM_FILTERS } from './platforms';
import { mergeGalleries, releasesFor } from './releaseFilter';
import { releaseMeta } from './releaseMeta';

function EmptyCard({ text }: { text: string }) {
  return <div class="card p-8 text-sm text-muted">{text}</div>;
}

function Gallery({ items }: { items: unknown[] }) {
  if (items.length === 0) return <EmptyCard text="No Flutter or desktop applications have been published yet." />;
  return (
    <div class="grid grid-cols-3 gap-4">
      {items.map((p, i) => (
        <ProjectCard key={keyOf(p, i)} project={p as ProjectSummary} />
      ))}
    </div>
  );
}

function DownloadRow({ release }: { release: Release }) {
  const file = recordOf(release.file);
  const download = optionalText(release.downloadUrl);
  return (
    <li class="flex items-center gap-4 p-4">
      <div class="min-w-0 flex-1">
        <p class="font-medium break-words">
          {`${textOf(recordOf(release.project)?.title)} `}
          <span class="text-muted">{`v${textOf(release.version)}`}</span>
        </p>
        <p class="text-xs break-words text-subtle">{releaseMeta(release)}</p>
        {file && (
          <div class="flex items-center gap-1">
            <p class="truncate font-mono text-[10px] text-subtle">{`sha256 ${textOf(file.checksumSha256)}`}</p>
            <CopyChecksum checksum={file.checksumSha256} />
          </div>
        )}
      </div>
      {download !== undefined && (
        <div class="shrink-0">
          <ReleaseDownload downloadUrl={download} file={release.file} />
        </div>
      )}
    </li>
  );
}

/** The application gallery and the per-platform download list. */
export function ApplicationsPage() {
  const [platform, setPlatform] = useState('');
  const flutter = useResource<PagedList<ProjectSummary>>(Endpoints.projects('flutter-apps'));
  const desktop = useResource<PagedList<ProjectSummary>>(Endpoints.projects('desktop-apps'));
  const releases = useResource<PagedList<Release>>(Endpoints.releases);

  return (
    <>
      <PageHeader eyebrow="Application gallery" title="Applications" />
      <StatePanel state={flutter}>
        {(first) => <Gallery items={mergeGalleries(first, desktop.data)} />}
      </StatePanel>
      <h2 class="mt-10 mb-4 text-2xl font-semibold tracking-tight">Downloads</h2>
      <div class="mb-4 flex gap-2">
        {PLATFORM_FILTERS.map(({ id, label, icon: Icon }) => (
          <button
            key={id}
            type="button"
            aria-pressed={id === platform}
            class={`flex items-center gap-1.5 rounded-full border px-3 py-1.5 text-xs ${
              id === platform ? 'border-foreground bg-foreground text-background' : 'text-muted'
            }`}
            onClick={() => setPlatform(id)}
          >
            <Icon class="size-3.5" />
            {label}
          </button>
        ))}
      </div>
      <StatePanel state={releases}>
        {(list) => {
          const shown = releasesFor(pageItems<Release>(list), platform);
          if (shown.length === 0) return <EmptyCard text="No releases for this platform yet." />;
          return (
            <ul class="card divide-y">
              {shown.map((r, i) => (
                <DownloadRow key={keyOf(r, i)} release={r} />
              ))}
            </ul>
          );
        }}
      </StatePanel>
    </>
  );
}
