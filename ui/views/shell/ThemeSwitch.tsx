import { Moon } from 'lucide-preact';

/**
 * "Dark theme", pressed while the theme is exactly "dark". The label stays the
 * same and the pressed state carries the setting, so a screen reader hears
 * both what the control is and whether it is on; a label that flipped to name
 * the other theme would leave it no state to read.
 */
export function ThemeSwitch({ theme, onToggle }: { theme: string; onToggle: () => void }) {
  const dark = theme === 'dark';
  return (
    <button
      type="button"
      aria-pressed={dark}
      class={`flex w-full items-center gap-3 rounded-xl px-3 py-2 text-sm ${
        dark ? 'bg-elevated text-foreground' : 'text-muted hover:bg-elevated/60 hover:text-foreground'
      }`}
      onClick={onToggle}
    >
      <Moon class="size-4" />
      Dark theme
    </button>
  );
}
