import { cleanup, fireEvent, render, screen } from '@testing-library/preact';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { setApiBase } from '../../data/api';
import { useResource } from '../../data/loader';
import { VIEW_FAILED_TEXT, ViewBoundary } from './ViewBoundary';

afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
});

describe('ViewBoundary', () => {
  it('shows the error card instead of a view that throws, and Retry mounts the view afresh', () => {
    let mounts = 0;
    function Fragile() {
      mounts += 1;
      if (mounts === 1) throw new TypeError("Cannot read properties of null (reading 'map')");
      return <h1>Recovered</h1>;
    }
    render(
      <ViewBoundary>
        <Fragile />
      </ViewBoundary>,
    );
    expect(screen.getByRole('alert').textContent).toContain(VIEW_FAILED_TEXT);
    expect(screen.queryByRole('heading')).toBeNull();

    fireEvent.click(screen.getByRole('button', { name: /Retry/ }));
    expect(screen.getByRole('heading').textContent).toBe('Recovered');
    expect(screen.queryByRole('alert')).toBeNull();
  });

  it('recovers with Retry from an answer it failed on, once the API sends one it can show', async () => {
    setApiBase('http://localhost:4000/api/v1');
    let body: unknown = { items: [{ name: 'shown' }] };
    vi.stubGlobal('fetch', () => Promise.resolve(new Response(JSON.stringify(body))));
    // The reader takes any object; rendering needs `items` to be a list.
    function Listing() {
      const { data } = useResource<{ items: { name: string }[] }>('/skills');
      if (!data) return <p>Loading</p>;
      return <h1>{data.items.map((item) => item.name).join(', ')}</h1>;
    }
    const view = () => (
      <ViewBoundary>
        <Listing />
      </ViewBoundary>
    );
    const first = render(view());
    expect((await screen.findByRole('heading')).textContent).toBe('shown');
    first.unmount();
    // The next answer breaks the view, which is shown again from the first
    // answer and then fails on the new one.
    body = { items: null };
    render(view());
    expect((await screen.findByRole('alert')).textContent).toContain(VIEW_FAILED_TEXT);
    // Retry: not drawn from the answer it failed on, but loaded again.
    body = { items: [{ name: 'fixed' }] };
    fireEvent.click(screen.getByRole('button', { name: /Retry/ }));
    expect((await screen.findByRole('heading')).textContent).toBe('fixed');
  });
});
