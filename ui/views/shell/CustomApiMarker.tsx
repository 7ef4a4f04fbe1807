import { useCustomApiBase } from '../shared/useCustomApiBase';
import { hrefOf, isPlainClick, navigate } from './router';

/**
 * While an API base override is in force: a small marker under the owner's
 * name that names it in its tooltip and leads to Settings. It is no
 * navigation entry and is never marked as the current page.
 */
export function CustomApiMarker() {
  const base = useCustomApiBase();
  if (base === '') return null;
  return (
    <a
      href={hrefOf('/settings')}
      title={base}
      class="mt-1 block rounded-full border px-2.5 py-1 text-[11px] text-muted hover:text-foreground"
      onClick={(e) => {
        if (!isPlainClick(e)) return;
        e.preventDefault();
        navigate('/settings');
      }}
    >
      Custom API
    </a>
  );
}
