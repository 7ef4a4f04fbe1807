import { useMemo, useState } from 'preact/hooks';
import type { ProjectSummary, Release } from '../../data/model';
import { useProjects } from '../../data/projects';
import { useReleases } from '../../data/releases';
import { keyOf } from '../shared/listKey';
import { PageHeader } from '../shared/PageHeader';
import { ProjectCard } from '../shared/ProjectCard';
import { StatePanel } from '../shared/StatePanel';
import { ReleaseEntry } from '../shared/ReleaseEntry';
import { PLATFORM_FILTERS } from './platforms';
import { mergeGalleries, releasesFor } from './releaseFilter';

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

function DownloadList({ releases, platform }: { releases: readonly Release[]; platform: string }) {
  const shown = releasesFor(releases, platform);
  if (shown.length === 0) return <EmptyCard text="No releases for this platform yet." />;
  return (
    <ul class="card divide-y">
      {shown.map((r, i) => (
        <ReleaseEntry key={keyOf(r, i)} release={r} look="row" title={r.project?.title ?? ''} />
      ))}
    </ul>
  );
}

/** The application gallery and the per-platform download list. */
export function ApplicationsPage() {
  const [platform, setPlatform] = useState('');
  const flutter = useProjects('flutter-apps');
  const desktop = useProjects('desktop-apps');
  const releases = useReleases();
  // The three answers arrive one by one, and each renders the page again: the
  // section whose data is unchanged keeps its element and is not rendered
  // again (a download list of many rows, each with its own controls).
  const gallery = useMemo(
    () => flutter.data && <Gallery items={mergeGalleries(flutter.data, desktop.data)} />,
    [flutter.data, desktop.data],
  );
  const downloads = useMemo(
    () => releases.data && <DownloadList releases={releases.data.items} platform={platform} />,
    [releases.data, platform],
  );

  return (
    <>
      <PageHeader eyebrow="Application gallery" title="Applications" />
      <StatePanel state={flutter}>{() => gallery}</StatePanel>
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
      <StatePanel state={releases}>{() => downloads}</StatePanel>
    </>
  );
}
