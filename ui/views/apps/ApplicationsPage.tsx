import { useState } from 'preact/hooks';
import type { ProjectSummary, Release } from '../../data/model';
import { useProjects } from '../../data/projects';
import { useReleases } from '../../data/releases';
import { keyOf } from '../shared/listKey';
import { PageHeader } from '../shared/PageHeader';
import { ProjectCard } from '../shared/ProjectCard';
import { StatePanel } from '../shared/StatePanel';
import { CopyChecksum } from '../shared/CopyChecksum';
import { ReleaseDownload, releaseLabel } from '../shared/ReleaseDownload';
import { PLATFORM_FILTERS } from './platforms';
import { mergeGalleries, releasesFor } from './releaseFilter';
import { releaseMeta } from './releaseMeta';

function EmptyCard({ text }: { text: string }) {
  return <div class="card p-8 text-sm text-muted">{text}</div>;
}

function Gallery({ items }: { items: ProjectSummary[] }) {
  if (items.length === 0) return <EmptyCard text="No Flutter or desktop applications have been published yet." />;
  return (
    <div class="grid grid-cols-3 gap-4">
      {items.map((p, i) => (
        <ProjectCard key={keyOf(p, i)} project={p} />
      ))}
    </div>
  );
}

function DownloadRow({ release }: { release: Release }) {
  const { file, downloadUrl } = release;
  return (
    <li class="flex items-center gap-4 p-4">
      <div class="min-w-0 flex-1">
        <p class="font-medium break-words">
          {`${release.project?.title ?? ''} `}
          <span class="text-muted">{`v${release.version}`}</span>
        </p>
        <p class="text-xs break-words text-subtle">{releaseMeta(release)}</p>
        {file && (
          <div class="flex items-center gap-1">
            <p class="truncate font-mono text-[10px] text-subtle">{`sha256 ${file.checksumSha256 ?? ''}`}</p>
            <CopyChecksum checksum={file.checksumSha256} />
          </div>
        )}
      </div>
      {downloadUrl !== undefined && (
        <div class="shrink-0">
          <ReleaseDownload
            downloadUrl={downloadUrl}
            file={file}
            label={releaseLabel(release.project?.title, release.version)}
          />
        </div>
      )}
    </li>
  );
}

/** The application gallery and the per-platform download list. */
export function ApplicationsPage() {
  const [platform, setPlatform] = useState('');
  const flutter = useProjects('flutter-apps');
  const desktop = useProjects('desktop-apps');
  const releases = useReleases();

  return (
    <>
      <PageHeader eyebrow="Application gallery" title="Applications" />
      <StatePanel state={flutter}>{(first) => <Gallery items={mergeGalleries(first, desktop.data)} />}</StatePanel>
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
          const shown = releasesFor(list.items, platform);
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
