import { useLayoutEffect, useRef } from 'preact/hooks';
import { OpenFailureNotice } from '../shared/OpenFailureNotice';
import { ViewBoundary } from '../shared/ViewBoundary';
import { CustomApiMarker } from './CustomApiMarker';
import { NavEntry } from './NavEntry';
import { PrintHeader } from './PrintHeader';
import { FOOTER_ROUTES, NAV_ROUTES, ROUTES } from './routes';
import { matchRoute, useLocation } from './router';
import { ThemeSwitch } from './ThemeSwitch';
import { useTheme } from './theme';

/**
 * The root view: the sidebar (owner badge, navigation, Settings, theme switch)
 * beside the scrolling content area that shows the route's view. The content
 * area stays the same element across routes: another view starts at its top,
 * as a new page does, and a change within a view (its query, such as the
 * selected project) keeps the scroll offset.
 * Each route's view renders inside its own ViewBoundary, keyed by the route,
 * so a view that failed on odd data starts afresh when the user comes back.
 * On paper only the content area shows, under the owner's name and the date.
 */
export function AppShell() {
  const { path } = useLocation();
  const [theme, toggleTheme] = useTheme();
  const route = matchRoute(ROUTES, path);
  const content = useRef<HTMLElement>(null);
  // Before the new view is painted: a view that draws at once from its kept
  // answers would otherwise show at the offset the previous view was left at.
  useLayoutEffect(() => {
    if (content.current) content.current.scrollTop = 0;
  }, [route?.path]);
  return (
    <div class="grid h-screen grid-cols-[232px_1fr] overflow-hidden">
      <aside class="flex flex-col border-r bg-surface p-4">
        <div class="mb-8 flex items-center gap-3 px-1">
          <div class="flex size-9 items-center justify-center rounded-xl bg-linear-to-br from-accent to-accent-alt text-sm font-bold text-background">
            AV
          </div>
          <div class="leading-tight">
            <p class="text-sm font-semibold">Arin Vesk</p>
            <p class="text-[11px] text-muted">Portfolio</p>
            <CustomApiMarker />
          </div>
        </div>
        <nav class="flex flex-1 flex-col gap-1">
          {NAV_ROUTES.map((entry) => (
            <NavEntry key={entry.path} route={entry} path={path} />
          ))}
        </nav>
        <div class="flex flex-col gap-1 border-t pt-3">
          {FOOTER_ROUTES.map((entry) => (
            <NavEntry key={entry.path} route={entry} path={path} />
          ))}
          <ThemeSwitch theme={theme} onToggle={toggleTheme} />
        </div>
      </aside>
      <main ref={content} class="overflow-y-auto">
        <PrintHeader />
        <div class="mx-auto max-w-6xl p-10">
          {route && (
            <ViewBoundary key={route.path}>
              <route.view />
            </ViewBoundary>
          )}
        </div>
      </main>
      <OpenFailureNotice />
    </div>
  );
}
