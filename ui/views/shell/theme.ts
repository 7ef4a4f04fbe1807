// The dark/light theme: read from local storage at start, written to the
// root element's data-theme and back to storage whenever it is set.
import { useEffect, useState } from 'preact/hooks';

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
 * The theme and its toggle. After the first render and on every change the
 * value goes to <html data-theme> and to storage, so a first start stores
 * "dark" at once. Until then the style sheet's dark defaults apply.
 */
export function useTheme(): [string, () => void] {
  const [theme, setTheme] = useState(initialTheme);
  useEffect(() => {
    document.documentElement.setAttribute('data-theme', theme);
    localStorage.setItem(THEME_KEY, theme);
  }, [theme]);
  return [theme, () => setTheme(nextTheme)];
}
