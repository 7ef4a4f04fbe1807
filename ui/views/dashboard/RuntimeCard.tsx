import { Cpu } from '../shared/icons';
import type { AppInfo } from '../../native/answers';

/** The fourth counter card: the desktop host's version and platform, or the preview notice. */
export function RuntimeCard({ info }: { info?: AppInfo }) {
  return (
    <div class="card p-5">
      <p class="eyebrow flex items-center gap-1.5">
        <Cpu class="size-3.5" />
        Runtime
      </p>
      <p class="mt-3 text-sm">{info ? `v${info.version}` : 'Browser preview'}</p>
      <p class="mt-1 text-xs text-muted">
        {info ? `${info.os} · ${info.arch}` : 'Native host features are unavailable here.'}
      </p>
    </div>
  );
}
