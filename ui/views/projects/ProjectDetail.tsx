import { ArrowUpRight } from 'lucide-preact';
import type { ProjectDetail as Detail, Release } from '../../data/model';
import { keyOf } from '../shared/listKey';
import { cleanText, formatFileSize } from '../shared/text';
import { openExternal } from '../shared/openExternal';
import { ReleaseDownload, releaseLabel } from '../shared/ReleaseDownload';
import { safeMediaSrc } from '../shared/safeUrl';
import { CopyChecksum } from '../shared/CopyChecksum';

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

function ReleaseBox({ release, title }: { release: Release; title: string }) {
  const { file, downloadUrl } = release;
  return (
    <div class="rounded-xl border p-3 text-sm">
      <p class="font-medium">{`${release.platform} v${release.version}`}</p>
      {file && (
        <div class="flex items-start gap-1">
          <p class="min-w-0 font-mono text-[10px] break-all text-subtle">
            {`sha256 ${file.checksumSha256 ?? ''} · ${formatFileSize(file.size ?? 0)}`}
          </p>
          <CopyChecksum checksum={file.checksumSha256} />
        </div>
      )}
      {downloadUrl !== undefined && (
        <div class="mt-2">
          <ReleaseDownload
            downloadUrl={downloadUrl}
            file={file}
            variant="secondary"
            label={releaseLabel(title, release.version)}
          />
        </div>
      )}
    </div>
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
        <ReleaseBox key={keyOf(release, i)} release={release} title={project.title} />
      ))}
    </div>
  );
}
