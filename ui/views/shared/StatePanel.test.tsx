import { cleanup, fireEvent, render, screen } from '@testing-library/preact';
import { afterEach, describe, expect, it } from 'vitest';
import type { ResourceState } from '../../data/loader';
import { StatePanel } from './StatePanel';

afterEach(cleanup);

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
    expect(screen.getByRole('alert').textContent).toContain('Cannot reach the API at http://x. Is the backend running?');
    fireEvent.click(screen.getByRole('button', { name: 'Retry' }));
    expect(reloads()).toBe(1);
  });

  it('shows an error text with markup as text', () => {
    show({ loading: false, error: '<img src=x onerror=alert(1)>' });
    expect(screen.getByRole('alert').querySelector('img:not(svg img)')).toBeNull();
    expect(screen.getByText('<img src=x onerror=alert(1)>')).toBeTruthy();
  });
});
