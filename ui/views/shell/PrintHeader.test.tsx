import { cleanup, render, screen } from '@testing-library/preact';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { setApiBase } from '../../data/api';
import { PrintHeader } from './PrintHeader';

beforeEach(() => {
  setApiBase('http://localhost:4000/api/v1');
  vi.useFakeTimers({ toFake: ['Date'], now: new Date('2026-03-04T12:00:00') });
  vi.stubGlobal('fetch', (address: string) =>
    address.endsWith('/profile')
      ? Promise.resolve(new Response(JSON.stringify({ fullName: 'Grace Hopper' })))
      : new Promise(() => {}),
  );
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
  vi.unstubAllGlobals();
});

describe('the printed page header', () => {
  it("names the profile's owner and today's date, and only on paper", async () => {
    const { container } = render(<PrintHeader />);
    expect(await screen.findByText('Grace Hopper')).toBeTruthy();
    const date = container.querySelector('time')!.textContent!;
    expect(date).toContain('2026');
    expect(date).toContain('4');
    const header = container.querySelector('header')!;
    expect(header.classList.contains('hidden')).toBe(true);
    expect(header.classList.contains('print:flex')).toBe(true);
  });
});
