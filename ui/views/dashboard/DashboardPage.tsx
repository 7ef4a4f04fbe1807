import { ArrowUpRight } from 'lucide-preact';
import { Endpoints } from '../../data/endpoints';
import { useResource } from '../../data/loader';
import type { Category, PagedList, Profile, ProjectSummary, Release } from '../../data/model';
import { ProjectCard } from '../shared/ProjectCard';
import { StatePanel } from '../shared/StatePanel';
import { keyOf, numberOf, pageItems, recordOf, textOf } from '../shared/lenient';
import { countFilledCategories, latestReleaseLine, pickFeatured } from './dashboardModel';
import { Hero } from './Hero';
import { RuntimeCard } from './RuntimeCard';
import { StatCard } from './StatCard';
import { useRuntimeInfo } from './useRuntimeInfo';

/** The landing page: hero, counters, runtime card, featured work, latest release. */
export function DashboardPage() {
  const profile = useResource<Profile>(Endpoints.profile);
  const projects = useResource<PagedList<ProjectSummary>>(Endpoints.projects());
  const categories = useResource<Category[]>(Endpoints.categories);
  const releases = useResource<PagedList<Release>>(Endpoints.releases);
  const runtime = useRuntimeInfo();
  const latest = pageItems(releases.data)[0];

  return (
    <>
      <StatePanel state={profile}>{(p) => <Hero profile={p} />}</StatePanel>
      <div class="mt-6 grid grid-cols-4 gap-4">
        <StatCard label="Published projects" value={numberOf(recordOf(projects.data)?.total)} />
        <StatCard
          label="Categories"
          value={categories.data === undefined ? undefined : countFilledCategories(categories.data)}
        />
        <StatCard label="App releases" value={numberOf(recordOf(releases.data)?.total)} />
        <RuntimeCard info={runtime} />
      </div>
      <div class="mt-10 mb-4 flex items-end justify-between">
        <h2 class="text-2xl font-semibold tracking-tight">Featured work</h2>
        <a href="#/projects" class="flex items-center gap-1 text-sm text-muted hover:text-foreground">
          Browse all
          <ArrowUpRight class="size-4" />
        </a>
      </div>
      <StatePanel state={projects}>
        {(list) => (
          <div class="grid grid-cols-3 gap-4">
            {pickFeatured(pageItems<ProjectSummary>(list)).map((p, i) => (
              <ProjectCard key={keyOf(p, i)} project={p} href={`#/projects?slug=${textOf(p.slug)}`} />
            ))}
          </div>
        )}
      </StatePanel>
      {latest !== undefined && (
        <p class="mt-6 text-sm text-muted">{latestReleaseLine(latest)}</p>
      )}
    </>
  );
}
