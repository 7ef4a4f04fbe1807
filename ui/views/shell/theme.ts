// The dark/light theme: read from local storage at start, written to the
// root element's data-theme and back to storage whenever it is set.
import { useLayoutEffect, useState } from 'preact/hooks';

export const THEME_KEY = 'portfolio.theme';

/** The stored theme text when the key exists (even empty), else "dark". */
export function initialTheme(): string {
  return localStorage.getItem(THEME_KEY) ?? 'dark';
}

/** "light" after exactly "dark"; "dark" after anything else. */
export function nextTheme(theme: string): string {
  return theme === 'dark' ? 'light' : 'dark';
}

/**
 * Announces the theme's background in <meta name="theme-color">: the desktop
 * host paints its window and menu bar to match, and remembers the colour for
 * its next start.
 */
function announceBackground(): void {
  const background = getComputedStyle(document.documentElement).getPropertyValue('--pt-background').trim();
  if (!background) return;
  let meta = document.querySelector<HTMLMetaElement>('meta[name="theme-color"]');
  if (!meta) {
    meta = document.createElement('meta');
    meta.name = 'theme-color';
    document.head.append(meta);
  }
  meta.content = background;
}

/**
 * The theme and its toggle. Before the first frame is painted and on every
 * change the value goes to <html data-theme> and to storage, so a first
 * start stores "dark" at once and a light theme never shows a dark frame.
 */
export function useTheme(): [string, () => void] {
  const [theme, setTheme] = useState(initialTheme);
  useLayoutEffect(() => {
    document.documentElement.setAttribute('data-theme', theme);
    localStorage.setItem(THEME_KEY, theme);
    announceBackground();
  }, [theme]);
  return [theme, () => setTheme(nextTheme)];
}
