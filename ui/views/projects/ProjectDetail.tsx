import { ArrowUpRight } from '../shared/icons';
import type { ProjectDetail as Detail } from '../../data/model';
import { keyOf } from '../shared/listKey';
import { cleanText } from '../shared/text';
import { openExternal } from '../shared/openExternal';
import { ReleaseEntry } from '../shared/ReleaseEntry';
import { safeMediaSrc } from '../shared/safeUrl';

function Chips({ names }: { names: string[] }) {
  if (names.length === 0) return null;
  return (
    <ul class="flex flex-wrap gap-1.5">
      {names.map((name, i) => (
        <li key={i} class="rounded-full bg-elevated px-2.5 py-1 text-xs text-muted">
          {name}
        </li>
      ))}
    </ul>
  );
}

/** The selected project's description, technologies, site link, images and releases. */
export function ProjectDetailBody({ project }: { project: Detail }) {
  const description = cleanText(project.description) || cleanText(project.summary);
  const live = project.liveUrl;
  const images = project.gallery.filter((item) => item.kind === 'IMAGE');
  return (
    <div class="flex flex-col gap-4">
      <p class="eyebrow">{project.category?.name ?? ''}</p>
      <h2 class="text-2xl font-semibold tracking-tight break-words">{project.title}</h2>
      <p class="text-sm leading-relaxed break-words text-muted">{description}</p>
      <Chips names={project.technologies.map((t) => t.name)} />
      {live !== undefined && (
        <button type="button" class="btn-primary self-start" onClick={() => openExternal(live)}>
          Visit site
          <ArrowUpRight class="size-4" />
        </button>
      )}
      {images.map((image, i) => (
        <img key={keyOf(image, i)} src={safeMediaSrc(image.url)} alt={image.alt} class="w-full rounded-xl border" />
      ))}
      {project.releases.map((release, i) => (
        <ReleaseEntry key={keyOf(release, i)} release={release} look="box" title={project.title} />
      ))}
    </div>
  );
}
