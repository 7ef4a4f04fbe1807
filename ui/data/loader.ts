// useResource: one per resource a view shows. Loads when the view mounts and
// whenever the path changes; exposes loading / error / data / reload.
import { useCallback, useEffect, useLayoutEffect, useRef, useState } from 'preact/hooks';
import { API_BASE_CHANGED, apiRequest, getApiBase } from './api';

export interface ResourceState<T> {
  loading: boolean;
  error?: string;
  data?: T;
  reload: () => void;
}

type Outcome<T> = Omit<ResourceState<T>, 'reload'>;

/** How many paths' last answers the page keeps. */
export const KEPT_ANSWERS = 64;

// The last body answered for each path under the current API base, as JSON
// text, kept for the session: a view shown again draws at once from it while
// its request runs, and the fresh answer replaces it. The oldest path goes
// first. Each use reads its own copy, so no view sees another's records.
const kept = new Map<string, string>();
const keyOf = (path: string) => `${getApiBase()} ${path}`;

function keep(key: string, body: string) {
  kept.delete(key);
  kept.set(key, body);
  if (kept.size > KEPT_ANSWERS) kept.delete(kept.keys().next().value as string);
}

/** The kept answer of `path` as `read` makes it, or undefined without one (or when `read` refuses it). */
function keptData<T>(path: string, read: (body: unknown) => T): { body: string; data: T } | undefined {
  const body = kept.get(keyOf(path));
  if (body === undefined) return undefined;
  try {
    return { body, data: read(JSON.parse(body)) };
  } catch {
    return undefined;
  }
}

/** Forgets every kept answer (a new API base, and between tests). */
export function forgetAnswers(): void {
  kept.clear();
}

if (typeof window !== 'undefined') window.addEventListener(API_BASE_CHANGED, forgetAnswers);

/**
 * The state of the resource at `path`; undefined or "" means idle (nothing
 * is fetched). `read` turns the decoded body into the view's record (see the
 * resource modules beside this one); without it the data is the body itself.
 * A `read` that throws gives the error state with its message. Only the answer to the latest request is applied: an answer
 * to an earlier request (an older path, or a reload overtaken by another)
 * is dropped, so a slow stale answer never overwrites a newer one. Answers
 * arriving after unmount are dropped too.
 *
 * A path answered before in this session starts from that answer instead of
 * loading, and its request runs meanwhile: an answer with the same body
 * leaves the state as it is, another replaces the data, and a failure gives
 * the error state. Retry (`reload`) shows loading as on a first visit.
 */
export function useResource<T = unknown>(
  path: string | undefined,
  read: (body: unknown) => T = (body) => body as T,
): ResourceState<T> {
  // What the first render shows; the layout effect's load starts from the same.
  const first = useRef<{ path: string; body: string; data: T } | undefined>(undefined);
  const [outcome, setOutcome] = useState<Outcome<T>>(() => {
    const known = path ? keptData(path, read) : undefined;
    if (!known || !path) return { loading: !!path };
    first.current = { path, ...known };
    return { loading: false, data: known.data };
  });
  const pathRef = useRef(path);
  pathRef.current = path;
  const readRef = useRef(read);
  readRef.current = read;
  const latest = useRef(0);
  const mounted = useRef(true);

  // `fromKept`: a view's own load, which may start from the path's kept
  // answer; a Retry may not.
  const load = useCallback((fromKept: boolean) => {
    const current = pathRef.current;
    if (!current) return;
    const request = ++latest.current;
    // Taken now: an answer that arrives after a change of API base belongs to the old one.
    const key = keyOf(current);
    const readBody = readRef.current;
    let known: { body: string; data: T } | undefined;
    if (fromKept) known = first.current?.path === current ? first.current : keptData(current, readBody);
    first.current = undefined;
    const shown = known?.data;
    const showKnown = (prev: Outcome<T>): Outcome<T> =>
      prev.data === shown && !prev.loading && !prev.error ? prev : { loading: false, data: shown };
    // Already loading (as a view starts), or already showing the kept
    // answer: the same state, so no render.
    setOutcome((prev) => (known ? showKnown(prev) : prev.loading ? prev : { loading: true, data: prev.data }));
    const isLatest = () => mounted.current && request === latest.current;
    const settle = (next: Outcome<T>) => {
      if (isLatest()) setOutcome(next);
    };
    const fail = (err: unknown) => settle({ loading: false, error: err instanceof Error ? err.message : String(err) });
    apiRequest(current).then((body) => {
      const text = JSON.stringify(body) as string | undefined;
      if (known && text === known.body) {
        // The answer shown already: nothing to draw again.
        if (isLatest()) setOutcome(showKnown);
        return;
      }
      // A body its reader refuses is an error in place, not a load that never ends.
      let data: T;
      try {
        data = readBody(body);
      } catch (err) {
        fail(err);
        return;
      }
      if (isLatest() && text !== undefined) keep(key, text);
      settle({ loading: false, data });
    }, fail);
  }, []);
  const reload = useCallback(() => load(false), [load]);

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
    load(true);
  }, [path, load]);

  return { ...outcome, reload };
}
