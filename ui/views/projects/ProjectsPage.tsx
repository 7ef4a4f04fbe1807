import { Search, X } from '../shared/icons';
import { useCallback, useEffect, useMemo, useRef, useState } from 'preact/hooks';
import { useCategories } from '../../data/categories';
import type { ProjectSummary } from '../../data/model';
import { useProject, useProjects } from '../../data/projects';
import { keyOf } from '../shared/listKey';
import { useQuery, setQuery } from '../shell/router';
import { PageHeader } from '../shared/PageHeader';
import { ProjectCard } from '../shared/ProjectCard';
import { StatePanel } from '../shared/StatePanel';
import { CategoryChips } from './CategoryChips';
import { ProjectDetailBody } from './ProjectDetail';
import { filterProjects } from './projectFilter';

interface GridProps {
  items: ProjectSummary[];
  search: string;
  selected: string;
  onSelect: (slug: string) => void;
}

function ProjectGrid({ items, search, selected, onSelect }: GridProps) {
  // Every card of the list stays in the grid, and the search hides those it
  // leaves out: a keystroke creates no card, and of those it shows or hides
  // only the article's own attribute changes (nothing inside it renders).
  // Each project has its two card elements for as long as the list and the
  // selection hold.
  const cards = useMemo(
    () =>
      items.map((p, i) => {
        const select = () => onSelect(p.slug);
        const active = p.slug === selected;
        return {
          shown: <ProjectCard key={keyOf(p, i)} project={p} active={active} onSelect={select} />,
          hidden: <ProjectCard key={keyOf(p, i)} project={p} active={active} onSelect={select} hidden />,
        };
      }),
    [items, selected, onSelect],
  );
  const kept = useMemo(() => new Set(filterProjects(items, search)), [items, search]);
  return (
    <>
      {kept.size === 0 && <p class="text-sm text-muted">No matching projects.</p>}
      <div class={`grid grid-cols-3 gap-4 ${selected ? 'xl:grid-cols-2' : ''}`} hidden={kept.size === 0}>
        {cards.map((card, i) => (kept.has(items[i]) ? card.shown : card.hidden))}
      </div>
    </>
  );
}

/** Escape closes the detail panel, unless a text field takes the key for itself. */
function useEscapeCloses(): void {
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (event.key !== 'Escape' || event.defaultPrevented) return;
      const target = event.target as HTMLElement | null;
      if (target?.closest('input, textarea, select, [contenteditable]')) return;
      setQuery({});
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, []);
}

/**
 * The selected project. Beside the grid in a wide window; in a narrower one
 * above it, brought into view when a card selects it.
 */
function DetailPanel({ slug }: { slug: string }) {
  const detail = useProject(slug);
  const panel = useRef<HTMLElement>(null);
  useEffect(() => panel.current?.scrollIntoView({ block: 'nearest' }), [slug]);
  useEscapeCloses();
  return (
    <aside
      ref={panel}
      aria-label="Project details"
      class="card sticky top-0 max-h-[calc(100vh-5rem)] min-w-0 self-start overflow-y-auto p-6 max-xl:order-first"
    >
      <button
        type="button"
        aria-label="Close details"
        class="float-right rounded-lg p-1 text-muted hover:bg-elevated"
        onClick={() => setQuery({})}
      >
        <X class="size-4" />
      </button>
      <StatePanel state={detail}>{(project) => <ProjectDetailBody project={project} />}</StatePanel>
    </aside>
  );
}

/** The project browser: search, category chips, the card grid and the detail panel. */
export function ProjectsPage() {
  const [search, setSearch] = useState('');
  const [category, setCategory] = useState('');
  const selected = useQuery().get('slug') ?? '';
  const categories = useCategories();
  const projects = useProjects(category);
  const select = useCallback((slug: string) => setQuery({ slug }), []);
  // The same element while the selection holds, so typing a search or choosing
  // a category does not render a long detail again.
  const detail = useMemo(() => selected && <DetailPanel slug={selected} />, [selected]);

  return (
    <>
      <PageHeader eyebrow="Project browser" title="Projects" />
      <div class="mb-6 flex flex-wrap items-center gap-2">
        <div class="relative">
          <Search class="pointer-events-none absolute top-1/2 left-3 size-4 text-subtle centred-y" />
          <input
            type="search"
            class="input w-64 pl-9"
            placeholder="Search projects or tech…"
            aria-label="Search projects or tech"
            value={search}
            onInput={(e) => setSearch(e.currentTarget.value)}
          />
        </div>
        <CategoryChips categories={categories.data} chosen={category} onChoose={setCategory} />
      </div>
      <div class={`grid gap-6 ${selected ? 'xl:grid-cols-[1fr_400px]' : ''}`}>
        <div class="min-w-0">
          <StatePanel state={projects}>
            {(list) => <ProjectGrid items={list.items} search={search} selected={selected} onSelect={select} />}
          </StatePanel>
        </div>
        {detail}
      </div>
    </>
  );
}
