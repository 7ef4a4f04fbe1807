import { act, cleanup, fireEvent, render, screen } from '@testing-library/preact';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { COPIED_MS, COPIED_TEXT, CopyChecksum, sha256Digits } from './CopyChecksum';

const HEX = 'a83e8f52c1d2e3f40516273849aabbccddeeff00112233445566778899aabbcc';

afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe('sha256Digits', () => {
  it.each([
    ['64 hex digits', HEX, HEX],
    ['upper-case digits', HEX.toUpperCase(), HEX.toUpperCase()],
    ['surrounding whitespace', ` ${HEX}\n`, HEX],
    ['63 digits', HEX.slice(1), undefined],
    ['65 digits', HEX + 'a', undefined],
    ['a prefix', `sha256:${HEX}`, undefined],
    ['a non-hex letter', HEX.slice(1) + 'g', undefined],
    ['nothing', undefined, undefined],
  ])('%s gives %s', (_name, value, expected) => {
    expect(sha256Digits(value)).toBe(expected);
  });
});

/** Clicks and lets the clipboard's promise settle. */
async function press(button: HTMLElement) {
  await act(async () => {
    fireEvent.click(button);
    for (let i = 0; i < 5; i++) await Promise.resolve();
  });
}

describe('CopyChecksum', () => {
  let written: string[];
  beforeEach(() => {
    written = [];
    Object.defineProperty(navigator, 'clipboard', {
      configurable: true,
      value: { writeText: (text: string) => (written.push(text), Promise.resolve()) },
    });
  });

  it('draws nothing for a value that is not a checksum', () => {
    const { container } = render(<CopyChecksum checksum="not a checksum" />);
    expect(container.innerHTML).toBe('');
  });

  it('copies exactly the digits, shows the check mark and says so for a moment, then the copy icon again', async () => {
    vi.useFakeTimers();
    render(<CopyChecksum checksum={` ${HEX} `} />);
    const button = screen.getByRole('button', { name: 'Copy SHA-256' });
    const status = screen.getByRole('status');
    const copyIcon = button.innerHTML;
    expect(status.textContent).toBe('');
    await press(button);
    expect(written).toEqual([HEX]);
    expect(button.innerHTML).not.toBe(copyIcon);
    // The same region, already in the page, receives the text: that is what a screen reader announces.
    expect(screen.getByRole('status')).toBe(status);
    expect(status.textContent).toBe(COPIED_TEXT);
    await act(() => {
      vi.advanceTimersByTime(COPIED_MS);
    });
    expect(button.innerHTML).toBe(copyIcon);
    expect(status.textContent).toBe('');
  });

  it('keeps the copy icon when the clipboard refuses', async () => {
    Object.defineProperty(navigator, 'clipboard', {
      configurable: true,
      value: { writeText: () => Promise.reject(new DOMException('denied', 'NotAllowedError')) },
    });
    render(<CopyChecksum checksum={HEX} />);
    const button = screen.getByRole('button', { name: 'Copy SHA-256' });
    const copyIcon = button.innerHTML;
    await press(button);
    expect(button.innerHTML).toBe(copyIcon);
    expect(screen.getByRole('status').textContent).toBe('');
  });
});
