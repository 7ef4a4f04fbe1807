import type { ProjectSummary } from '../../data/model';
import { CoverPlaceholder } from './CoverPlaceholder';
import { safeMediaSrc } from './safeUrl';
import { cleanText } from './text';

/** A member shown as text; anything but a string or number shows nothing. */
function shown(value: unknown): string {
  return typeof value === 'string' || typeof value === 'number' ? String(value) : '';
}

interface Props {
  project: ProjectSummary;
  /** Marks the card of the selected project. */
  active?: boolean;
}

/**
 * A project's cover (or placeholder art), category, title and summary. It does
 * not handle clicks; views wrap it in a link or button.
 */
export function ProjectCard({ project, active = false }: Props) {
  const cover = project.cover;
  const coverUrl = typeof cover?.url === 'string' ? cover.url : undefined;
  // A cover whose address is not a web address (javascript:, data:) is never placed in src.
  const coverSrc = safeMediaSrc(coverUrl);
  return (
    <article
      class={`card overflow-hidden transition hover:border-foreground/20 ${active ? 'border-accent' : ''}`}
    >
      <div class="relative aspect-[16/10] w-full">
        {coverUrl !== undefined ? (
          <img
            class="absolute inset-0 size-full object-cover"
            src={coverSrc}
            alt={typeof cover?.alt === 'string' ? cover.alt : shown(project.title)}
          />
        ) : (
          <CoverPlaceholder seed={shown(project.slug)} label={shown(project.title)} />
        )}
      </div>
      <div class="p-4">
        <p class="eyebrow">{project.category ? shown(project.category.name) : 'Project'}</p>
        <h3 class="mt-1 font-semibold">{shown(project.title)}</h3>
        <p class="mt-1 line-clamp-2 text-sm text-muted">{cleanText(project.summary)}</p>
      </div>
    </article>
  );
}
