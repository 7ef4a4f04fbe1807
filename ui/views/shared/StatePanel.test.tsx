import { act, cleanup, fireEvent, render, screen } from '@testing-library/preact';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { getApiBase, setApiBase } from '../../data/api';
import type { ResourceState } from '../../data/loader';
import { STILL_WAITING_MS, StatePanel } from './StatePanel';

beforeEach(() => localStorage.clear());
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

function show(state: Omit<ResourceState<string>, 'reload'>) {
  let reloads = 0;
  render(<StatePanel state={{ ...state, reload: () => reloads++ }}>{(data) => <p>data: {data}</p>}</StatePanel>);
  return () => reloads;
}

describe('StatePanel', () => {
  it.each([
    ['an error with data', { loading: false, error: 'Request failed (500)', data: 'x' }, 'error'],
    ['an error while loading', { loading: true, error: 'Project not found' }, 'error'],
    ['loading with data', { loading: true, data: 'x' }, 'loading'],
    ['an empty error, no data, not loading', { loading: false, error: '' }, 'loading'],
    ['idle', { loading: false }, 'loading'],
    ['data', { loading: false, data: 'x' }, 'data'],
    ['falsy data', { loading: false, data: '' }, 'data'],
  ])('with %s shows the %s view', (_, state, view) => {
    show(state);
    expect(screen.queryByRole('alert') !== null).toBe(view === 'error');
    expect(screen.queryByText('Loading…') !== null).toBe(view === 'loading');
    expect(screen.queryByText(/^data:/) !== null).toBe(view === 'data');
  });

  it('shows the error text, and Retry reloads the state shown', () => {
    const reloads = show({ loading: false, error: 'Cannot reach the API at http://x. Is the backend running?' });
    expect(screen.getByRole('alert').textContent).toContain(
      'Cannot reach the API at http://x. Is the backend running?',
    );
    fireEvent.click(screen.getByRole('button', { name: 'Retry' }));
    expect(reloads()).toBe(1);
  });

  it('shows an error text with markup as text', () => {
    show({ loading: false, error: '<img src=x onerror=alert(1)>' });
    expect(screen.getByRole('alert').querySelector('img:not(svg img)')).toBeNull();
    expect(screen.getByText('<img src=x onerror=alert(1)>')).toBeTruthy();
  });
});

describe('StatePanel with an API base override', () => {
  it.each([
    ['no override', '', false],
    ['an override', 'http://localhost:4000/api/v2', true],
  ])('with %s, the error card offers Open Settings: %s', (_name, base, offered) => {
    setApiBase(base);
    show({ loading: false, error: 'Not found' });
    expect(screen.queryByRole('button', { name: 'Open Settings' }) !== null).toBe(offered);
    expect(screen.getByRole('button', { name: 'Retry' })).toBeTruthy();
  });

  it('Open Settings goes to the Settings page', () => {
    setApiBase('http://localhost:4000/api/v2');
    history.replaceState(null, '', '#/skills');
    show({ loading: false, error: 'Not found' });
    fireEvent.click(screen.getByRole('button', { name: 'Open Settings' }));
    expect(location.hash).toBe('#/settings');
  });
});

describe('StatePanel after a long wait', () => {
  it('adds which API it waits for and a Retry that starts the load again and the wait afresh', () => {
    vi.useFakeTimers();
    const reloads = show({ loading: true });
    const waiting = `Still waiting for ${getApiBase()}…`;
    act(() => {
      vi.advanceTimersByTime(STILL_WAITING_MS - 1);
    });
    expect(screen.queryByText(waiting)).toBeNull();
    act(() => {
      vi.advanceTimersByTime(1);
    });
    expect(screen.getByRole('status').textContent).toContain(waiting);
    fireEvent.click(screen.getByRole('button', { name: 'Retry' }));
    expect(reloads()).toBe(1);
    expect(screen.queryByText(waiting)).toBeNull();
    expect(screen.getByText('Loading…', { exact: false })).toBeTruthy();
    act(() => {
      vi.advanceTimersByTime(STILL_WAITING_MS);
    });
    expect(screen.getByText(waiting)).toBeTruthy();
  });
});
