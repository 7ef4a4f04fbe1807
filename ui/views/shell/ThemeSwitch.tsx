import { Moon, Sun } from '../shared/icons';

/** Reads "Light theme" while the theme is exactly "dark", "Dark theme" otherwise. */
export function ThemeSwitch({ theme, onToggle }: { theme: string; onToggle: () => void }) {
  const dark = theme === 'dark';
  const Icon = dark ? Sun : Moon;
  return (
    <button
      type="button"
      class="flex w-full items-center gap-3 rounded-xl px-3 py-2 text-sm text-muted hover:bg-elevated/60 hover:text-foreground"
      onClick={onToggle}
    >
      <Icon class="size-4" />
      {dark ? 'Light' : 'Dark'} theme
    </button>
  );
}
