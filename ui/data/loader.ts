// useResource: one per resource a view shows. Loads when the view mounts and
// whenever the path changes; exposes loading / error / data / reload.
import { useCallback, useEffect, useLayoutEffect, useRef, useState } from 'preact/hooks';
import { apiRequest } from './api';

export interface ResourceState<T> {
  loading: boolean;
  error?: string;
  data?: T;
  reload: () => void;
}

type Outcome<T> = Omit<ResourceState<T>, 'reload'>;

/**
 * The state of the resource at `path`; undefined or "" means idle (nothing
 * is fetched). `read` turns the decoded body into the view's record (see the
 * resource modules beside this one); without it the data is the body itself.
 * A `read` that throws gives the error state with its message. Only the answer to the latest request is applied: an answer
 * to an earlier request (an older path, or a reload overtaken by another)
 * is dropped, so a slow stale answer never overwrites a newer one. Answers
 * arriving after unmount are dropped too.
 */
export function useResource<T = unknown>(
  path: string | undefined,
  read: (body: unknown) => T = (body) => body as T,
): ResourceState<T> {
  const [outcome, setOutcome] = useState<Outcome<T>>(() => ({ loading: !!path }));
  const pathRef = useRef(path);
  pathRef.current = path;
  const readRef = useRef(read);
  readRef.current = read;
  const latest = useRef(0);
  const mounted = useRef(true);

  const reload = useCallback(() => {
    const current = pathRef.current;
    if (!current) return;
    const request = ++latest.current;
    // Already loading (as a view starts): the same state, so no render.
    setOutcome((prev) => (prev.loading ? prev : { loading: true, data: prev.data }));
    const settle = (next: Outcome<T>) => {
      if (mounted.current && request === latest.current) setOutcome(next);
    };
    const readBody = readRef.current;
    const fail = (err: unknown) => settle({ loading: false, error: err instanceof Error ? err.message : String(err) });
    apiRequest(current).then((body) => {
      // A body its reader refuses is an error in place, not a load that never ends.
      let data: T;
      try {
        data = readBody(body);
      } catch (err) {
        fail(err);
        return;
      }
      settle({ loading: false, data });
    }, fail);
  }, []);

  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
    };
  }, []);

  // The request leaves as the view is committed, before the browser styles
  // and paints it: the page's first styling (font matching, much of start-up)
  // and each view's first paint then overlap the answer's way instead of
  // delaying its start.
  useLayoutEffect(() => {
    reload();
  }, [path, reload]);

  return { ...outcome, reload };
}
