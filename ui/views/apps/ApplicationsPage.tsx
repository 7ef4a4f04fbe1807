import { useState } from 'preact/hooks';
import type { ProjectSummary } from '../../data/model';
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
                <ReleaseEntry key={keyOf(r, i)} release={r} look="row" title={r.project?.title ?? ''} />
              ))}
            </ul>
          );
        }}
      </StatePanel>
    </>
  );
}
