// Stand-in pages for routes whose real view is not built yet. Each shows its
// heading and, when given a resource, the names in it, so the shell, the
// loader and the state panel can be exercised end to end.
import type { ComponentType } from 'preact';
import { useResource } from '../../data/loader';
import { PageHeader } from '../shared/PageHeader';
import { StatePanel } from '../shared/StatePanel';

function namesOf(data: unknown): string[] {
  const list = Array.isArray(data) ? data : (data as { items?: unknown })?.items;
  if (!Array.isArray(list)) return [];
  return list.map((item) => String(item?.name ?? item?.title ?? item?.degree ?? item?.company ?? ''));
}

export function placeholderPage(eyebrow: string, title: string, path?: string): ComponentType {
  return function Placeholder() {
    const state = useResource<unknown>(path);
    return (
      <>
        <PageHeader eyebrow={eyebrow} title={title} />
        {path && (
          <StatePanel state={state}>
            {(data) => (
              <ul class="card flex flex-col gap-1 p-6 text-sm text-muted">
                {namesOf(data).map((name, i) => (
                  <li key={i}>{name}</li>
                ))}
              </ul>
            )}
          </StatePanel>
        )}
      </>
    );
  };
}
