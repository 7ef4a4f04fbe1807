import { act, cleanup, fireEvent, render, screen, waitFor, within } from '@testing-library/preact';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { DEFAULT_API_BASE, setApiBase } from '../../data/api';
import { AppShell } from './AppShell';
import { THEME_KEY } from './theme';

beforeEach(() => {
  localStorage.clear();
  document.documentElement.removeAttribute('data-theme');
  history.replaceState(null, '', '#/');
  // The routed views load from the API; these tests look at the shell only,
  // so requests stay unanswered.
  vi.stubGlobal('fetch', () => new Promise(() => {}));
});
afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
});

const themeButton = () => screen.getByRole('button', { name: /theme$/ });
const sidebarLinks = () => within(screen.getByRole('complementary')).getAllByRole('link');
const current = () =>
  sidebarLinks()
    .filter((a) => a.getAttribute('aria-current') === 'page')
    .map((a) => a.textContent);

describe('theme', () => {
  it.each([
    ['light', 'light', 'Dark theme', 'dark', 'Light theme'],
    [null, 'dark', 'Light theme', 'light', 'Dark theme'],
    ['', '', 'Dark theme', 'dark', 'Light theme'],
    ['blue', 'blue', 'Dark theme', 'dark', 'Light theme'],
  ])('stored %j applies %j, reads %j; a click gives %j and reads %j', (stored, applied, label, next, nextLabel) => {
    if (stored !== null) localStorage.setItem(THEME_KEY, stored);
    render(<AppShell />);
    expect(document.documentElement.getAttribute('data-theme')).toBe(applied);
    expect(localStorage.getItem(THEME_KEY)).toBe(applied);
    expect(themeButton().textContent).toBe(label);
    fireEvent.click(themeButton());
    expect(document.documentElement.getAttribute('data-theme')).toBe(next);
    expect(localStorage.getItem(THEME_KEY)).toBe(next);
    expect(themeButton().textContent).toBe(nextLabel);
  });
});

describe('navigation', () => {
  it('lists the eight entries in order, then Settings', () => {
    render(<AppShell />);
    expect(sidebarLinks().map((a) => [a.textContent, a.getAttribute('href')])).toEqual([
      ['Dashboard', '#/'],
      ['Overview', '#/overview'],
      ['Projects', '#/projects'],
      ['Applications', '#/apps'],
      ['Skills', '#/skills'],
      ['Experience', '#/experience'],
      ['Resume', '#/resume'],
      ['Contact', '#/contact'],
      ['Settings', '#/settings'],
    ]);
  });

  it.each([
    ['#/Projects', ['Projects'], true],
    ['#/projects/abc', ['Projects'], false],
    ['#/nowhere', [], false],
    ['#/settings', ['Settings'], true],
  ])('at %s marks %j and shows a view: %s', (hash, active, shown) => {
    history.replaceState(null, '', hash);
    const { container } = render(<AppShell />);
    expect(current()).toEqual(active);
    expect(container.querySelector('main > div')!.childElementCount > 0).toBe(shown);
  });

  it('a plain click pushes a history entry; clicking the page already shown adds none', () => {
    render(<AppShell />);
    const start = history.length;
    fireEvent.click(within(screen.getByRole('complementary')).getByRole('link', { name: 'Skills' }));
    expect(location.hash).toBe('#/skills');
    expect(current()).toEqual(['Skills']);
    expect(history.length).toBe(start + 1);
    fireEvent.click(within(screen.getByRole('complementary')).getByRole('link', { name: 'Skills' }));
    expect(history.length).toBe(start + 1);
    fireEvent.click(within(screen.getByRole('complementary')).getByRole('link', { name: 'Dashboard' }));
    expect(current()).toEqual(['Dashboard']);
    expect(history.length).toBe(start + 2);
  });

  it('leaves a click with a modifier key to the web view', () => {
    render(<AppShell />);
    const link = within(screen.getByRole('complementary')).getByRole('link', { name: 'Contact' });
    const handled = !fireEvent.click(link, { ctrlKey: true });
    expect(handled).toBe(false);
    expect(current()).toEqual(['Dashboard']);
  });

  it('follows a fragment change made outside the shell', async () => {
    render(<AppShell />);
    history.pushState(null, '', '#/experience');
    window.dispatchEvent(new PopStateEvent('popstate'));
    await waitFor(() => expect(current()).toEqual(['Experience']));
  });
});

describe('custom API marker', () => {
  const marker = () => screen.queryByRole('link', { name: 'Custom API' });

  it('shows only while an override other than the default is in force, and follows Settings', async () => {
    render(<AppShell />);
    expect(marker()).toBeNull();
    act(() => setApiBase('http://localhost:4000/api/v2/'));
    await waitFor(() => expect(marker()).not.toBeNull());
    expect(marker()!.getAttribute('title')).toBe('http://localhost:4000/api/v2');
    act(() => setApiBase(DEFAULT_API_BASE));
    await waitFor(() => expect(marker()).toBeNull());
    act(() => setApiBase('http://localhost:4000/api/v2'));
    await waitFor(() => expect(marker()).not.toBeNull());
    act(() => setApiBase(''));
    await waitFor(() => expect(marker()).toBeNull());
  });

  it('leads to Settings, stands outside the navigation and is never the current page', async () => {
    setApiBase('http://localhost:4000/api/v2');
    render(<AppShell />);
    const link = marker()!;
    expect(link.closest('nav')).toBeNull();
    fireEvent.click(link);
    await waitFor(() => expect(location.hash).toBe('#/settings'));
    await waitFor(() => expect(current()).toEqual(['Settings']));
    expect(link.hasAttribute('aria-current')).toBe(false);
  });
});

describe('the content area', () => {
  it('shows another view from its top, and keeps its place when only the query changes', async () => {
    history.replaceState(null, '', '#/projects');
    render(<AppShell />);
    const main = screen.getByRole('main');
    main.scrollTop = 600;
    act(() => {
      location.hash = '#/projects?slug=quay';
      window.dispatchEvent(new HashChangeEvent('hashchange'));
    });
    await waitFor(() => expect(location.hash).toBe('#/projects?slug=quay'));
    expect(main.scrollTop).toBe(600);
    fireEvent.click(screen.getByRole('link', { name: 'Applications' }));
    await waitFor(() =>
      expect(screen.getByRole('link', { name: 'Applications' }).getAttribute('aria-current')).toBe('page'),
    );
    expect(main.scrollTop).toBe(0);
  });
});
