import { ArrowUpRight } from 'lucide-preact';
import type { ProjectDetail as Detail } from '../../data/model';
import { cleanText, formatFileSize } from '../shared/text';
import { openExternal } from '../shared/openExternal';
import { ReleaseDownload } from '../shared/ReleaseDownload';
import { keyOf, listOf, numberOf, optionalText, recordOf, textOf } from '../shared/lenient';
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

function ReleaseBox({ release }: { release: unknown }) {
  const r = recordOf(release) ?? {};
  const file = recordOf(r.file);
  const download = optionalText(r.downloadUrl);
  return (
    <div class="rounded-xl border p-3 text-sm">
      <p class="font-medium">{`${textOf(r.platform)} v${textOf(r.version)}`}</p>
      {file && (
        <div class="flex items-start gap-1">
          <p class="min-w-0 font-mono text-[10px] break-all text-subtle">
            {`sha256 ${textOf(file.checksumSha256)} · ${formatFileSize(numberOf(file.size) ?? 0)}`}
          </p>
          <CopyChecksum checksum={file.checksumSha256} />
        </div>
      )}
      {download !== undefined && (
        <div class="mt-2">
          <ReleaseDownload downloadUrl={download} file={r.file} variant="secondary" />
        </div>
      )}
    </div>
  );
}

/** The selected project's description, technologies, site link, images and releases. */
export function ProjectDetailBody({ project }: { project: Detail }) {
  const description = cleanText(project.description) || cleanText(project.summary);
  const live = optionalText(project.liveUrl);
  const images = listOf(project.gallery)
    .map((item) => recordOf(item))
    .filter((item) => item?.kind === 'IMAGE');
  return (
    <div class="flex flex-col gap-4">
      <p class="eyebrow">{textOf(recordOf(project.category)?.name)}</p>
      <h2 class="text-2xl font-semibold tracking-tight break-words">{textOf(project.title)}</h2>
      <p class="text-sm leading-relaxed break-words text-muted">{description}</p>
      <Chips names={listOf(project.technologies).map((t) => textOf(recordOf(t)?.name))} />
      {live !== undefined && (
        <button type="button" class="btn-primary self-start" onClick={() => openExternal(live)}>
          Visit site
          <ArrowUpRight class="size-4" />
        </button>
      )}
      {images.map((image, i) => (
        <img
          key={keyOf(image, i)}
          src={safeMediaSrc(image?.url)}
          alt={textOf(image?.alt)}
          class="w-full rounded-xl border"
        />
      ))}
      {listOf(project.releases).map((release, i) => (
        <ReleaseBox key={keyOf(release, i)} release={release} />
      ))}
    </div>
  );
}
