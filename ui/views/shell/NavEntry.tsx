import type { NavItem } from './nav';
import { hrefOf, isActive, isPlainClick, navigate } from './router';

/** A sidebar link; a plain click navigates in the page, a modified one is left to the web view. */
export function NavEntry({ item, path }: { item: NavItem; path: string }) {
  const active = isActive(item.to, path);
  const Icon = item.icon;
  return (
    <a
      href={hrefOf(item.to)}
      aria-current={active ? 'page' : undefined}
      class={`flex items-center gap-3 rounded-xl px-3 py-2 text-sm transition ${
        active ? 'bg-elevated text-foreground' : 'text-muted hover:bg-elevated/60 hover:text-foreground'
      }`}
      onClick={(e) => {
        if (!isPlainClick(e)) return;
        e.preventDefault();
        navigate(item.to);
      }}
    >
      <Icon class="size-4" />
      {item.label}
    </a>
  );
}
