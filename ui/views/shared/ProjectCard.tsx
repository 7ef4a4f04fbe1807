import type { ComponentChildren } from 'preact';
import { useMemo } from 'preact/hooks';
import type { ProjectSummary } from '../../data/model';
import { CoverPlaceholder } from './CoverPlaceholder';
import { safeMediaSrc } from './safeUrl';
import { cleanText } from './text';

interface Props {
  project: ProjectSummary;
  /** Marks the card of the selected project. */
  active?: boolean;
  /** Makes the whole card a link to this address. */
  href?: string;
  /** Makes the whole card a button that calls this. */
  onSelect?: () => void;
  /** Keeps the card in the document but out of sight and out of the accessibility tree. */
  hidden?: boolean;
}

/**
 * A project's cover (or placeholder art), category, title and summary. Given
 * `href` or `onSelect`, the title becomes a link or button whose hit area is
 * stretched over the whole card, so the card stays one valid article whose
 * only control is named by the project's title.
 */
export function ProjectCard({ project, active = false, href, onSelect, hidden = false }: Props) {
  // A keystroke in the search shows or hides many cards at once. What is
  // inside the article stays the same element while its props hold, so hiding
  // or showing a card changes the article's own attribute and renders nothing
  // inside it.
  const body = useMemo(
    () => <CardBody project={project} active={active} href={href} onSelect={onSelect} />,
    [project, active, href, onSelect],
  );
  return (
    <article
      class={`card relative transition hover:border-foreground/20 ${active ? 'border-accent' : ''}`}
      hidden={hidden || undefined}
    >
      {body}
    </article>
  );
}

function CardBody({ project, active, href, onSelect }: Omit<Props, 'hidden'>) {
  const { cover, title } = project;
  // A cover whose address is not a web address (javascript:, data:) is never placed in src.
  const coverSrc = safeMediaSrc(cover?.url);
  // A project without a title still gets a control a screen reader can name.
  const label = title === '' ? 'Untitled project' : undefined;
  let heading: ComponentChildren = title;
  if (href !== undefined) {
    heading = (
      <a class="card-link" href={href} aria-label={label}>
        {title}
      </a>
    );
  } else if (onSelect) {
    heading = (
      <button type="button" class="card-link" aria-label={label} aria-current={active || undefined} onClick={onSelect}>
        {title}
      </button>
    );
  }
  return (
    <>
      {/* The cover is clipped to the card's corners; the card itself clips nothing, so the keyboard focus mark drawn around it shows. */}
      <div class="relative aspect-[16/10] w-full overflow-hidden rounded-t-pt-lg">
        {cover ? (
          <img class="absolute inset-0 size-full object-cover" src={coverSrc} alt={cover.alt ?? title} />
        ) : (
          <CoverPlaceholder seed={project.slug} label={title} />
        )}
      </div>
      <div class="p-4">
        <p class="eyebrow">{project.category ? project.category.name : 'Project'}</p>
        <h3 class="mt-1 font-semibold break-words">{heading}</h3>
        <p class="mt-1 line-clamp-2 text-sm text-muted">{cleanText(project.summary)}</p>
      </div>
    </>
  );
}
