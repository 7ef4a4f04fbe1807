import { renderHook, act } from '@testing-library/preact';
import { h, render } from 'preact';
import { useLayoutEffect } from 'preact/hooks';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { setApiBase } from './api';
import { KEPT_ANSWERS, useResource } from './loader';

const BASE = 'http://localhost:4000/api/v1';

/** A network whose answers the test releases one by one, in any order. */
function heldNetwork() {
  const pending: { path: string; answer: (res: Response) => void }[] = [];
  vi.stubGlobal(
    'fetch',
    (url: string) =>
      new Promise<Response>((resolve) => pending.push({ path: url.slice(BASE.length), answer: resolve })),
  );
  // A macrotask turn lets the whole answer chain (fetch, body read, JSON
  // decode, state update) run before the test looks.
  const flush = () => act(() => new Promise<void>((resolve) => setTimeout(resolve, 0)));
  return {
    requested: () => pending.map((p) => p.path),
    /** Answers the i-th request ever made and lets the loader apply it. */
    async answer(i: number, status: number, body: unknown) {
      pending[i].answer(new Response(JSON.stringify(body), { status }));
      await flush();
      await flush();
    },
  };
}

const stateOf = (s: { loading: boolean; error?: string; data?: unknown }) => ({
  loading: s.loading,
  error: s.error,
  data: s.data,
});

beforeEach(() => setApiBase(BASE));
afterEach(() => vi.unstubAllGlobals());

describe('useResource', () => {
  it('with no path (or "") stays idle, fetches nothing, and reload changes nothing', async () => {
    const net = heldNetwork();
    const { result, rerender } = renderHook(({ path }) => useResource(path), {
      initialProps: { path: undefined as string | undefined },
    });
    expect(stateOf(result.current)).toEqual({ loading: false, error: undefined, data: undefined });
    rerender({ path: '' });
    act(() => result.current.reload());
    expect(stateOf(result.current)).toEqual({ loading: false, error: undefined, data: undefined });
    expect(net.requested()).toEqual([]);
  });

  it('loads on mount, then a failure drops the data, and Retry loads again without error or data', async () => {
    const net = heldNetwork();
    const { result } = renderHook(() => useResource('/skills'));
    expect(stateOf(result.current)).toEqual({ loading: true, error: undefined, data: undefined });
    await net.answer(0, 200, ['a']);
    expect(stateOf(result.current)).toEqual({ loading: false, error: undefined, data: ['a'] });

    act(() => result.current.reload());
    expect(stateOf(result.current)).toEqual({ loading: true, error: undefined, data: ['a'] });
    await net.answer(1, 500, { message: 'Down for maintenance' });
    expect(stateOf(result.current)).toEqual({ loading: false, error: 'Down for maintenance', data: undefined });

    act(() => result.current.reload());
    expect(stateOf(result.current)).toEqual({ loading: true, error: undefined, data: undefined });
    await net.answer(2, 200, ['b']);
    expect(stateOf(result.current)).toEqual({ loading: false, error: undefined, data: ['b'] });
    expect(net.requested()).toEqual(['/skills', '/skills', '/skills']);
  });

  it('turns a body its reader refuses into the error state, and Retry reads the next body', async () => {
    const net = heldNetwork();
    const read = (body: unknown) => {
      if (!Array.isArray(body)) throw new Error('not a list');
      return body as string[];
    };
    const { result } = renderHook(() => useResource('/skills', read));
    await net.answer(0, 200, null);
    expect(stateOf(result.current)).toEqual({ loading: false, error: 'not a list', data: undefined });
    act(() => result.current.reload());
    await net.answer(1, 200, ['a']);
    expect(stateOf(result.current)).toEqual({ loading: false, error: undefined, data: ['a'] });
  });

  it('keeps the old data while a new path loads, starts nothing for an unchanged path, and keeps data when the path is cleared', async () => {
    const net = heldNetwork();
    const { result, rerender } = renderHook(({ path }) => useResource(path), {
      initialProps: { path: '/projects/a' as string | undefined },
    });
    await net.answer(0, 200, { slug: 'a' });
    rerender({ path: '/projects/a' });
    rerender({ path: '/projects/b' });
    expect(stateOf(result.current)).toEqual({ loading: true, error: undefined, data: { slug: 'a' } });
    await net.answer(1, 200, { slug: 'b' });
    rerender({ path: undefined });
    expect(stateOf(result.current)).toEqual({ loading: false, error: undefined, data: { slug: 'b' } });
    expect(net.requested()).toEqual(['/projects/a', '/projects/b']);
  });

  it.each([
    ['a path change', (r: { rerender: (p: { path: string }) => void }) => r.rerender({ path: '/projects/new' })],
    ['a reload', (r: { result: { current: { reload: () => void } } }) => act(() => r.result.current.reload())],
  ])('after %s, an earlier answer arriving last is dropped', async (_, second) => {
    const net = heldNetwork();
    const hook = renderHook(({ path }) => useResource(path), { initialProps: { path: '/projects/old' } });
    second(hook as never);
    expect(net.requested()).toHaveLength(2);
    await net.answer(1, 200, { answer: 'newer' });
    expect(stateOf(hook.result.current)).toEqual({ loading: false, error: undefined, data: { answer: 'newer' } });
    await net.answer(0, 404, { message: 'stale failure' });
    expect(stateOf(hook.result.current)).toEqual({ loading: false, error: undefined, data: { answer: 'newer' } });
  });

  it('stays loading until the latest request answers, even when an earlier one answers first', async () => {
    const net = heldNetwork();
    const { result } = renderHook(() => useResource('/skills'));
    act(() => result.current.reload());
    await net.answer(0, 200, ['stale']);
    expect(stateOf(result.current)).toEqual({ loading: true, error: undefined, data: undefined });
    await net.answer(1, 200, ['fresh']);
    expect(stateOf(result.current)).toEqual({ loading: false, error: undefined, data: ['fresh'] });
  });

  it('drops an answer that arrives after unmount', async () => {
    const net = heldNetwork();
    const errors = vi.spyOn(console, 'error');
    const { result, unmount } = renderHook(() => useResource('/skills'));
    unmount();
    await net.answer(0, 200, ['late']);
    expect(stateOf(result.current)).toEqual({ loading: true, error: undefined, data: undefined });
    expect(errors).not.toHaveBeenCalled();
  });

  it('has sent the request when the view is committed, before the shell around it styles the page, in one render', async () => {
    const net = heldNetwork();
    const sentAtShellLayout: number[] = [];
    let viewRenders = 0;
    function View() {
      viewRenders += 1;
      useResource('/skills');
      return null;
    }
    // The app's shell reads computed style in its layout effect, which runs
    // after its children's; the request must already be on its way then.
    function Shell() {
      useLayoutEffect(() => {
        sentAtShellLayout.push(net.requested().length);
      }, []);
      return h(View, null);
    }
    const root = document.createElement('div');
    render(h(Shell, null), root);
    expect(sentAtShellLayout).toEqual([1]);
    // Queued renders run by the next task: none is, until the answer.
    await new Promise<void>((resolve) => setTimeout(resolve, 0));
    expect(viewRenders).toBe(1);
    render(null, root);
  });
});

describe('useResource on a path answered before', () => {
  /** Loads `path` once with `body` in a view that then goes away. */
  async function visit(net: ReturnType<typeof heldNetwork>, path: string, body: unknown) {
    const { unmount } = renderHook(() => useResource(path));
    await net.answer(net.requested().length - 1, 200, body);
    unmount();
  }

  /** A view of `path` whose renders and states are counted. */
  function counted(path: string, read?: (body: unknown) => unknown) {
    const states: ReturnType<typeof stateOf>[] = [];
    const hook = renderHook(() => {
      const state = useResource(path, read);
      states.push(stateOf(state));
      return state;
    });
    return { ...hook, states };
  }

  it('starts from the last answer, in one render, while its request runs; a new answer replaces it', async () => {
    const net = heldNetwork();
    await visit(net, '/skills', ['a']);
    const view = counted('/skills');
    expect(view.states).toEqual([{ loading: false, error: undefined, data: ['a'] }]);
    expect(net.requested()).toEqual(['/skills', '/skills']);
    await net.answer(1, 200, ['a', 'b']);
    expect(view.states.at(-1)).toEqual({ loading: false, error: undefined, data: ['a', 'b'] });
    view.unmount();
    // The newer answer is the one kept.
    expect(counted('/skills').states[0].data).toEqual(['a', 'b']);
  });

  it('draws nothing again when the answer is the same', async () => {
    const net = heldNetwork();
    await visit(net, '/skills', { items: ['a'] });
    const view = counted('/skills');
    await net.answer(1, 200, { items: ['a'] });
    expect(view.states).toHaveLength(1);
  });

  it('gives the error state when the new request fails, and Retry then shows loading, not the old answer', async () => {
    const net = heldNetwork();
    await visit(net, '/skills', ['a']);
    const view = counted('/skills');
    await net.answer(1, 503, { message: 'Down for maintenance' });
    expect(view.states.at(-1)).toEqual({ loading: false, error: 'Down for maintenance', data: undefined });
    act(() => view.result.current.reload());
    expect(view.states.at(-1)).toEqual({ loading: true, error: undefined, data: undefined });
  });

  it('starts as a first visit when its reader refuses the kept answer', async () => {
    const net = heldNetwork();
    await visit(net, '/skills', { not: 'a list' });
    const read = (body: unknown) => {
      if (!Array.isArray(body)) throw new Error('not a list');
      return body;
    };
    const view = counted('/skills', read);
    expect(view.states).toEqual([{ loading: true, error: undefined, data: undefined }]);
  });

  it('gives each view its own records', async () => {
    const net = heldNetwork();
    await visit(net, '/skills', [{ name: 'a' }]);
    const one = counted('/skills');
    (one.states[0].data as { name: string }[])[0].name = 'changed by one view';
    expect(counted('/skills').states[0].data).toEqual([{ name: 'a' }]);
  });

  it('shows no answer kept under another API base', async () => {
    const net = heldNetwork();
    await visit(net, '/skills', ['from the old base']);
    setApiBase('http://localhost:4000/api/v2');
    expect(counted('/skills').states[0]).toEqual({ loading: true, error: undefined, data: undefined });
    // Back again: the kept answers went with the change of base.
    setApiBase(BASE);
    expect(counted('/skills').states[0]).toEqual({ loading: true, error: undefined, data: undefined });
  });

  it('keeps no answer that arrives after a change of API base', async () => {
    const net = heldNetwork();
    const { unmount } = renderHook(() => useResource('/skills'));
    setApiBase('http://localhost:4000/api/v2');
    await net.answer(0, 200, ['from the old base']);
    unmount();
    expect(counted('/skills').states[0]).toEqual({ loading: true, error: undefined, data: undefined });
  });

  it(`keeps the last ${KEPT_ANSWERS} paths, the oldest going first`, async () => {
    const net = heldNetwork();
    for (let i = 0; i <= KEPT_ANSWERS; i += 1) await visit(net, `/projects/p${i}`, { slug: i });
    expect(counted('/projects/p0').states[0].loading).toBe(true);
    expect(counted('/projects/p1').states[0].data).toEqual({ slug: 1 });
    expect(counted(`/projects/p${KEPT_ANSWERS}`).states[0].data).toEqual({ slug: KEPT_ANSWERS });
  });
});
