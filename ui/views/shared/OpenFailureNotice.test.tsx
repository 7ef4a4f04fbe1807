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
});
