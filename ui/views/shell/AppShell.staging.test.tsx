import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/preact';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { setApiBase } from '../../data/api';
import { holdAnswers, type Answer } from '../../data/heldAnswers';
import { AppShell } from './AppShell';
import { STAGE_LIMIT_MS } from './stagedRoute';

// Each request is held under the last segment of its path ("skills").
let answer: Map<string, Answer>;
beforeEach(() => {
  localStorage.clear();
  setApiBase('http://localhost:4000/api/v1');
  history.replaceState(null, '', '#/settings');
  answer = holdAnswers((address) => new URL(address).pathname.split('/').pop()!);
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
  vi.unstubAllGlobals();
});

const go = (name: string) => fireEvent.click(within(screen.getByRole('complementary')).getByRole('link', { name }));
// The view on screen: the one heading of level 1 that is not hidden.
const onScreen = () => screen.getAllByRole('heading', { level: 1 }).map((h) => h.textContent);
// A loading line on screen: a status that is not hidden with its view.
const loadingShown = () => screen.queryAllByRole('status').some((s) => s.textContent?.includes('Loading'));

describe('the next view waits behind the current one for its first answers', () => {
  it('keeps the previous view on screen, then shows the next one drawn with its answer', async () => {
    render(<AppShell />);
    expect(onScreen()).toEqual(['Settings']);
    go('Skills');
    expect(location.hash).toBe('#/skills');
    expect(onScreen()).toEqual(['Settings']);
    expect(loadingShown()).toBe(false);

    answer.get('skills')!([{ name: 'TypeScript', group: 'Languages' }]);
    expect(await screen.findByText('TypeScript')).toBeTruthy();
    expect(onScreen()).toEqual(['Skills']);
    expect(loadingShown()).toBe(false);
  });

  it('shows the next view with its loading line once the wait reaches its limit', () => {
    vi.useFakeTimers();
    render(<AppShell />);
    go('Skills');
    act(() => {
      vi.advanceTimersByTime(STAGE_LIMIT_MS - 1);
    });
    expect(onScreen()).toEqual(['Settings']);
    act(() => {
      vi.advanceTimersByTime(1);
    });
    expect(onScreen()).toEqual(['Skills']);
    expect(loadingShown()).toBe(true);
  });

  it('shows a view that asks for nothing at once', async () => {
    history.replaceState(null, '', '#/skills');
    render(<AppShell />);
    answer.get('skills')!([]);
    await act(() => new Promise<void>((resolve) => setTimeout(resolve, 0)));
    go('Contact');
    expect(onScreen()).toEqual(['Contact']);
  });

  it('after a second click, only the newest view takes the screen, on its own answer', async () => {
    render(<AppShell />);
    go('Skills');
    go('Experience');
    answer.get('skills')!([{ name: 'TypeScript', group: 'Languages' }]);
    await act(() => new Promise<void>((resolve) => setTimeout(resolve, 0)));
    expect(onScreen()).toEqual(['Settings']);

    answer.get('experience')!([]);
    await act(() => new Promise<void>((resolve) => setTimeout(resolve, 0)));
    expect(onScreen()).toEqual(['Experience']);
    expect(screen.queryByText('TypeScript')).toBeNull();
  });

  it('a failed request also ends the wait: the next view shows its error in place', async () => {
    let refuse: (error: Error) => void = () => {};
    vi.stubGlobal('fetch', (address: string) =>
      address.endsWith('/skills') ? new Promise((_, reject) => (refuse = reject)) : new Promise(() => {}),
    );
    render(<AppShell />);
    go('Skills');
    expect(onScreen()).toEqual(['Settings']);
    refuse(new TypeError('Load failed'));
    expect(await screen.findByText(/Cannot reach the API/)).toBeTruthy();
    expect(onScreen()).toEqual(['Skills']);
  });
});
