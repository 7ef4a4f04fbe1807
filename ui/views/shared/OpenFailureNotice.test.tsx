import { act, cleanup, render, screen } from '@testing-library/preact';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { NOTICE_MS, OpenFailureNotice } from './OpenFailureNotice';
import { OPEN_FAILED_EVENT } from './openExternal';

beforeEach(() => vi.useFakeTimers());
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

const fail = (detail: unknown) =>
  act(() => {
    window.dispatchEvent(new CustomEvent(OPEN_FAILED_EVENT, { detail }));
  });
const notice = () => screen.queryByRole('status', { name: 'Open failed' });

describe('OpenFailureNotice', () => {
  it('shows nothing until an open fails, then names the address', () => {
    render(<OpenFailureNotice />);
    expect(notice()).toBeNull();
    fail('https://arinvesk.dev/files/a.zip');
    expect(notice()?.querySelector('p')?.textContent).toBe("Couldn't open https://arinvesk.dev/files/a.zip");
  });

  it('closes by itself, and a newer failure replaces the shown one and restarts the wait', () => {
    render(<OpenFailureNotice />);
    fail('https://a.example/');
    act(() => {
      vi.advanceTimersByTime(NOTICE_MS - 100);
    });
    fail('mailto:b@example.org');
    act(() => {
      vi.advanceTimersByTime(NOTICE_MS - 100);
    });
    expect(notice()?.textContent).toContain("Couldn't open mailto:b@example.org");
    act(() => {
      vi.advanceTimersByTime(200);
    });
    expect(notice()).toBeNull();
  });

  it('ignores an event without an address text', () => {
    render(<OpenFailureNotice />);
    fail({ url: 'https://a.example/' });
    expect(notice()).toBeNull();
  });

  describe('inside the host, a link hand-off the bridge reports as failed', () => {
    type Handler = (event: { event: string; payload: unknown }) => void;
    const handlers = new Map<string, Set<Handler>>();
    const emit = (payload: unknown) =>
      act(() => {
        for (const handler of handlers.get('open-failed') ?? []) handler({ event: 'open-failed', payload });
      });

    beforeEach(() => {
      handlers.clear();
      window.__HOST_BRIDGE__ = {
        invoke: () => Promise.resolve(null),
        events: {
          listen(name, handler) {
            if (!handlers.has(name)) handlers.set(name, new Set());
            handlers.get(name)!.add(handler);
            return () => handlers.get(name)!.delete(handler);
          },
        },
      };
    });
    afterEach(() => {
      delete window.__HOST_BRIDGE__;
    });

    it.each([
      ['an address', { url: 'https://a.example/x', message: 'launcher failed' }, 'https://a.example/x'],
      ['no url', { message: 'launcher failed' }, null],
      ['a url that is not text', { url: 42 }, null],
      ['no payload', null, null],
    ])('with %s', (_name, payload, shown) => {
      render(<OpenFailureNotice />);
      emit(payload);
      if (shown === null) expect(notice()).toBeNull();
      else expect(notice()?.querySelector('p')?.textContent).toBe(`Couldn't open ${shown}`);
    });

    it('stops listening once the notice is gone', () => {
      const { unmount } = render(<OpenFailureNotice />);
      unmount();
      expect(handlers.get('open-failed')?.size ?? 0).toBe(0);
    });
  });
});
