import type { Release } from '../../data/model';
import { CopyChecksum } from './CopyChecksum';
import { releaseMeta } from './releaseMeta';
import { ReleaseDownload, releaseLabel } from './ReleaseDownload';
import { formatFileSize } from './text';

interface Props {
  release: Release;
  /**
   * "row": an item of the Applications download list, named by its project
   * and version, with the meta line, the checksum cut to one line and a
   * primary Download. "box": a release inside its project's detail, named by
   * platform and version, the checksum wrapped with the file size, and a
   * secondary Download.
   */
  look: 'row' | 'box';
  /** The project's title: names the row and, in both looks, the release in the host's notification. */
  title: string;
}

/**
 * One release: its name, facts, SHA-256 with a copy button, and its Download
 * control when it has an address. Both looks share the controls; only the
 * layout around them differs.
 */
export function ReleaseEntry({ release, look, title }: Props) {
  const { file, downloadUrl, version } = release;
  const checksum = `sha256 ${file?.checksumSha256 ?? ''}`;
  const copy = file && <CopyChecksum checksum={file.checksumSha256} />;
  const download = downloadUrl !== undefined && (
    <ReleaseDownload
      downloadUrl={downloadUrl}
      file={file}
      variant={look === 'row' ? 'primary' : 'secondary'}
      label={releaseLabel(title, version)}
    />
  );
  if (look === 'box') {
    return (
      <div class="rounded-xl border p-3 text-sm">
        <p class="font-medium">{`${release.platform} v${version}`}</p>
        {file && (
          <div class="flex items-start gap-1">
            <p class="min-w-0 font-mono text-[10px] break-all text-subtle">
              {`${checksum} · ${formatFileSize(file.size ?? 0)}`}
            </p>
            {copy}
          </div>
        )}
        {download && <div class="mt-2">{download}</div>}
      </div>
    );
  }
  return (
    <li class="flex items-center gap-4 p-4">
      <div class="min-w-0 flex-1">
        <p class="font-medium break-words">
          {`${title} `}
          <span class="text-muted">{`v${version}`}</span>
        </p>
        <p class="text-xs break-words text-subtle">{releaseMeta(release)}</p>
        {file && (
          <div class="flex items-center gap-1">
            <p class="truncate font-mono text-[10px] text-subtle">{checksum}</p>
            {copy}
          </div>
        )}
      </div>
      {download && <div class="shrink-0">{download}</div>}
    </li>
  );
}
