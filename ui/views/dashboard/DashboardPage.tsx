import { ArrowUpRight } from '../shared/icons';
import { useMemo } from 'preact/hooks';
import { useCategories } from '../../data/categories';
import { useProfile } from '../../data/profile';
import { useProjects } from '../../data/projects';
import { useReleases } from '../../data/releases';
import { keyOf } from '../shared/listKey';
import { ProjectCard } from '../shared/ProjectCard';
import { StatePanel } from '../shared/StatePanel';
import { hrefOf } from '../shell/router';
import { countFilledCategories, latestReleaseLine, pickFeatured } from './dashboardModel';
import { Hero } from './Hero';
import { RuntimeCard } from './RuntimeCard';
import { StatCard } from './StatCard';
import { useRuntimeInfo } from './useRuntimeInfo';

/** The landing page: hero, counters, runtime card, featured work, latest release. */
export function DashboardPage() {
  const profile = useProfile();
  const projects = useProjects();
  const categories = useCategories();
  const releases = useReleases();
  const runtime = useRuntimeInfo();
  const latest = releases.data?.items[0];
  // Four answers and the host's record arrive one by one, and each renders the
  // page again: the hero and the featured cards keep their elements until
  // their own data changes.
  const hero = useMemo(() => profile.data && <Hero profile={profile.data} />, [profile.data]);
  const featured = useMemo(
    () =>
      projects.data && (
        <div class="grid grid-cols-3 gap-4">
          {pickFeatured(projects.data.items).map((p, i) => (
            <ProjectCard key={keyOf(p, i)} project={p} href={hrefOf('/projects', { slug: p.slug })} />
          ))}
        </div>
      ),
    [projects.data],
  );

  return (
    <>
      <StatePanel state={profile}>{() => hero}</StatePanel>
      <div class="mt-6 grid grid-cols-4 gap-4">
        <StatCard label="Published projects" value={projects.data?.total} />
        <StatCard
          label="Categories"
          value={categories.data === undefined ? undefined : countFilledCategories(categories.data)}
        />
        <StatCard label="App releases" value={releases.data?.total} />
        <RuntimeCard info={runtime} />
      </div>
      <div class="mt-10 mb-4 flex items-end justify-between">
        <h2 class="text-2xl font-semibold tracking-tight">Featured work</h2>
        <a href={hrefOf('/projects')} class="flex items-center gap-1 text-sm text-muted hover:text-foreground">
          Browse all
          <ArrowUpRight class="size-4" />
        </a>
      </div>
      <StatePanel state={projects}>{() => featured}</StatePanel>
      {latest !== undefined && <p class="mt-6 text-sm text-muted">{latestReleaseLine(latest)}</p>}
    </>
  );
}
