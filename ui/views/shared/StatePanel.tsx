import type { ComponentChildren } from 'preact';
import { LoaderCircle, RefreshCw, TriangleAlert } from 'lucide-preact';
import type { ResourceState } from '../../data/loader';

interface Props<T> {
  state: ResourceState<T>;
  /** Builds the content once data is there. */
  children: (data: T) => ComponentChildren;
}

/**
 * An error card with Retry when the state holds an error; else a loading
 * line while loading or without data; else the content.
 */
export function StatePanel<T>({ state, children }: Props<T>) {
  if (state.error) {
    return (
      <div class="card flex flex-col items-center gap-3 p-10 text-center" role="alert">
        <TriangleAlert class="size-6 text-danger" />
        <p class="max-w-md text-sm text-muted">{state.error}</p>
        <button type="button" class="btn-secondary" onClick={() => state.reload()}>
          <RefreshCw class="size-4" /> Retry
        </button>
      </div>
    );
  }
  if (state.loading || state.data === undefined) {
    return (
      <div class="flex items-center gap-2 p-10 text-sm text-muted" role="status">
        <LoaderCircle class="size-4 animate-spin" /> Loading…
      </div>
    );
  }
  return <>{children(state.data)}</>;
}
