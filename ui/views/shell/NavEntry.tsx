import type { Route } from './routes';
import { hrefOf, isActive, isPlainClick, navigate } from './router';

/** A sidebar link; a plain click navigates in the page, a modified one is left to the web view. */
export function NavEntry({ route, path }: { route: Route; path: string }) {
  const active = isActive(route.path, path);
  const Icon = route.icon;
  return (
    <a
      href={hrefOf(route.path)}
      aria-current={active ? 'page' : undefined}
      class={`flex items-center gap-3 rounded-xl px-3 py-2 text-sm transition ${
        active ? 'bg-elevated text-foreground' : 'text-muted hover:bg-elevated/60 hover:text-foreground'
      }`}
      onClick={(e) => {
        if (!isPlainClick(e)) return;
        e.preventDefault();
        navigate(route.path);
      }}
    >
      <Icon class="size-4" />
      {route.label}
    </a>
  );
}
