import { renderHook, act } from '@testing-library/preact';
import { h, render } from 'preact';
import { useLayoutEffect } from 'preact/hooks';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { setApiBase } from './api';
import { useResource } from './loader';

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
