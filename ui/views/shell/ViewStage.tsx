import type { ComponentType } from 'preact';
import { useLayoutEffect, useMemo, useRef } from 'preact/hooks';
import { type LoadTracker, LoadTrackerContext } from '../../data/loadTracker';
import { ViewBoundary } from '../shared/ViewBoundary';

interface Props {
  view: ComponentType;
  /** Out of sight and out of the accessibility tree while the shell waits for it. */
  hidden: boolean;
  /**
   * Called once no request of the view is in progress: at its first commit
   * when it asked for nothing, else when its last request in progress settles.
   */
  onReady?: () => void;
}

/**
 * One routed view inside its ViewBoundary, counting the requests its
 * resources have in progress. The element inside stays the same while the
 * stage lives, so showing a hidden stage renders nothing again.
 */
export function ViewStage({ view: View, hidden, onReady }: Props) {
  const ready = useRef(onReady);
  ready.current = onReady;
  const inProgress = useRef(0);
  const content = useMemo(() => {
    const tracker: LoadTracker = {
      begin: () => {
        inProgress.current += 1;
      },
      end: () => {
        inProgress.current -= 1;
        if (inProgress.current === 0) ready.current?.();
      },
    };
    return (
      <LoadTrackerContext.Provider value={tracker}>
        <ViewBoundary>
          <View />
        </ViewBoundary>
      </LoadTrackerContext.Provider>
    );
  }, [View]);
  // The view's requests have left by now: its layout effects ran first. A
  // stage that is gone reports nothing of the answers still on their way.
  useLayoutEffect(() => {
    if (inProgress.current === 0) ready.current?.();
    return () => {
      ready.current = undefined;
    };
  }, []);
  return <div hidden={hidden}>{content}</div>;
}
