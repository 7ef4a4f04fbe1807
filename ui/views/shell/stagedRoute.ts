// Which routed view is on screen while the next one loads.
import { useLayoutEffect, useState } from 'preact/hooks';

/** How long the previous view stays on screen, at most, while the next one loads. */
export const STAGE_LIMIT_MS = 150;

export interface StagedRoute<R> {
  /** The route whose view is on screen; none without a route. */
  shown?: R;
  /** The route whose view waits, hidden, for its first answers. */
  waiting?: R;
  /** Puts the waiting route on screen. */
  reveal: () => void;
}

/**
 * A new route waits while its view's first requests are on their way, and
 * the previous view stays on screen: a quick answer then replaces one view
 * with the next, drawn with its data, in one frame instead of a frame of
 * loading lines and another. After STAGE_LIMIT_MS it shows anyway, with its
 * loading state. The first route shows at once.
 */
export function useStagedRoute<R>(route: R | undefined): StagedRoute<R> {
  const [shown, setShown] = useState(route);
  const waiting = route !== undefined && route !== shown ? route : undefined;
  useLayoutEffect(() => {
    if (waiting === undefined) return;
    const limit = setTimeout(() => setShown(() => waiting), STAGE_LIMIT_MS);
    return () => clearTimeout(limit);
  }, [waiting]);
  return {
    shown: route === undefined ? undefined : shown,
    waiting,
    reveal: () => {
      if (waiting !== undefined) setShown(() => waiting);
    },
  };
}
