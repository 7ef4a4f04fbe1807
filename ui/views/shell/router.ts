// The page's location lives in the URL fragment: "#/projects?slug=abc" is the
// path "/projects" with the query "slug=abc". The page bundle therefore only
// ever serves its index page, and Back/Forward work without reloads.
import { useEffect, useState } from 'preact/hooks';

export interface PageLocation {
  path: string;
  query: string;
}

/** Reads a fragment (with or without its "#"): empty is "/", a bare "projects" is "/projects". */
export function parseLocation(hash: string): PageLocation {
  const fragment = hash.startsWith('#') ? hash.slice(1) : hash;
  const q = fragment.indexOf('?');
  let path = q < 0 ? fragment : fragment.slice(0, q);
  const query = q < 0 ? '' : fragment.slice(q + 1);
  if (path === '') path = '/';
  else if (!path.startsWith('/') && !path.startsWith('.')) path = '/' + path;
  return { path, query };
}

export function currentLocation(): PageLocation {
  return parseLocation(window.location.hash);
}

/**
 * A location as navigate takes it: the path, then the query's pairs encoded
 * as a URL's query is ("/projects?slug=a+b%26c"), so that every value comes
 * back whole from useQuery. No pairs, no "?".
 */
export function locationOf(path: string, query: Record<string, string> = {}): string {
  const search = new URLSearchParams(query).toString();
  return search ? `${path}?${search}` : path;
}

/** The href of an in-page link to a path with optional query pairs; see locationOf. */
export function hrefOf(path: string, query?: Record<string, string>): string {
  return '#' + locationOf(path, query);
}

const listeners = new Set<() => void>();

function notify() {
  for (const listener of listeners) listener();
}

window.addEventListener('popstate', notify);
window.addEventListener('hashchange', notify);

/**
 * Goes to a location ("/projects?slug=x"). A new history entry, unless it is
 * the location already shown, which is replaced so that clicking the current
 * page's entry adds nothing to the history.
 */
export function navigate(to: string): void {
  const here = currentLocation();
  const there = parseLocation(to);
  if (here.path === there.path && here.query === there.query) {
    history.replaceState(history.state, '', hrefOf(to));
  } else {
    history.pushState(null, '', hrefOf(to));
  }
  notify();
}

/** Replaces the current location's query (a new history entry), keeping its path. */
export function setQuery(params: Record<string, string>): void {
  navigate(locationOf(currentLocation().path, params));
}

/** The current location; re-renders the caller when it changes. */
export function useLocation(): PageLocation {
  const [location, setLocation] = useState(currentLocation);
  useEffect(() => {
    const update = () =>
      setLocation((prev) => {
        const next = currentLocation();
        return prev.path === next.path && prev.query === next.query ? prev : next;
      });
    listeners.add(update);
    update();
    return () => void listeners.delete(update);
  }, []);
  return location;
}

/** The current location's query as key/value pairs. */
export function useQuery(): URLSearchParams {
  return new URLSearchParams(useLocation().query);
}

/** A location path as routes compare it: lower case, trailing slashes dropped. */
function routeKey(path: string): string {
  return path.toLowerCase().replace(/\/+$/, '') || '/';
}

/** The first route whose path equals the location path (case and trailing slashes ignored). */
export function matchRoute<R extends { path: string }>(routes: readonly R[], path: string): R | undefined {
  const key = routeKey(path);
  return routes.find((route) => route.path.toLowerCase() === key);
}

/** Whether a sidebar entry for `to` is active at `path`: equal, or below it (never below "/"). */
export function isActive(to: string, path: string): boolean {
  const entry = to.toLowerCase();
  const here = path.toLowerCase();
  return here === entry || (entry !== '/' && here.startsWith(entry + '/'));
}

/** Whether a click should be handled in the page rather than by the web view. */
export function isPlainClick(e: MouseEvent): boolean {
  return e.button === 0 && !e.metaKey && !e.ctrlKey && !e.altKey && !e.shiftKey && !e.defaultPrevented;
}
