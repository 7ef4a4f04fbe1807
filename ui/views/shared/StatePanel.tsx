import type { ComponentChildren } from 'preact';
import { LoaderCircle, RefreshCw, Settings, TriangleAlert } from './icons';
import { useEffect, useState } from 'preact/hooks';
import { getApiBase } from '../../data/api';
import type { ResourceState } from '../../data/loader';
import { navigate } from '../shell/router';
import { useCustomApiBase } from './useCustomApiBase';

interface Props<T> {
  state: ResourceState<T>;
  /** Builds the content once data is there. */
  children: (data: T) => ComponentChildren;
}

/** How long a load may run before the loading line offers a way out. */
export const STILL_WAITING_MS = 10_000;

function RetryButton({ reload }: { reload: () => void }) {
  return (
    <button type="button" class="btn-secondary" onClick={reload}>
      <RefreshCw class="size-4" /> Retry
    </button>
  );
}

function ErrorCard({ message, reload }: { message: string; reload: () => void }) {
  // A wrong API base fails every view; while one is set, point the way to Settings.
  const custom = useCustomApiBase() !== '';
  return (
    <div class="card flex flex-col items-center gap-3 p-10 text-center" role="alert">
      <TriangleAlert class="size-6 text-danger" />
      <p class="max-w-md text-sm text-muted">{message}</p>
      <div class="flex flex-wrap justify-center gap-2">
        <RetryButton reload={reload} />
        {custom && (
          <button type="button" class="btn-secondary" onClick={() => navigate('/settings')}>
            <Settings class="size-4" /> Open Settings
          </button>
        )}
      </div>
    </div>
  );
}

/**
 * The loading line. There is no time-out: a load that runs long only adds,
 * after a while, which API it waits for and a Retry that starts it again
 * (the loader applies the latest answer alone).
 */
function LoadingLine({ reload }: { reload: () => void }) {
  const [attempt, setAttempt] = useState(0);
  const [waiting, setWaiting] = useState(false);
  useEffect(() => {
    setWaiting(false);
    const timer = setTimeout(() => setWaiting(true), STILL_WAITING_MS);
    return () => clearTimeout(timer);
  }, [attempt]);
  return (
    <div class="flex flex-wrap items-center gap-2 p-10 text-sm text-muted" role="status">
      <LoaderCircle class="size-4 animate-spin" /> Loading…
      {waiting && (
        <>
          <span class="break-all">{`Still waiting for ${getApiBase()}…`}</span>
          <RetryButton
            reload={() => {
              reload();
              setAttempt((n) => n + 1);
            }}
          />
        </>
      )}
    </div>
  );
}

/**
 * An error card with Retry when the state holds an error; else a loading
 * line while loading or without data; else the content.
 */
export function StatePanel<T>({ state, children }: Props<T>) {
  if (state.error) return <ErrorCard message={state.error} reload={() => state.reload()} />;
  if (state.loading || state.data === undefined) return <LoadingLine reload={() => state.reload()} />;
  return <>{children(state.data)}</>;
}
