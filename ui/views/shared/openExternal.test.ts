import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { setApiBase } from '../../data/api';
import { OPEN_FAILED_EVENT, openExternal } from './openExternal';

let opened: unknown[][];

beforeEach(() => {
  setApiBase('http://localhost:4000/api/v1');
  opened = [];
  // The browser's window opener: recorded instead of opening a tab.
  vi.spyOn(window, 'open').mockImplementation((...args: unknown[]) => {
    opened.push(args);
    return null;
  });
});
afterEach(() => {
  vi.restoreAllMocks();
  delete window.__HOST_BRIDGE__;
});

describe('openExternal in a plain browser', () => {
  it.each([
    ['/files/cv.pdf', 'http://localhost:4000/files/cv.pdf'],
    ['https://arinvesk.dev/', 'https://arinvesk.dev/'],
    ['http://localhost:4000/x', 'http://localhost:4000/x'],
    ['mailto:hello@arinvesk.dev', 'mailto:hello@arinvesk.dev'],
    ['tel:+351000000', 'tel:+351000000'],
  ])('opens %s as %s in a new tab without opener', async (address, url) => {
    await openExternal(address);
    expect(opened).toEqual([[url, '_blank', 'noopener']]);
  });

  it.each([
    'javascript:alert(1)',
    ' JavaScript:alert(1)',
    'data:text/html,<script>alert(1)</script>',
    'file:///etc/passwd',
    'vbscript:x',
    'relative/path',
    '',
  ])('ignores %j', async (address) => {
    await openExternal(address);
    expect(opened).toEqual([]);
  });
});

describe('openExternal inside the desktop host', () => {
  function bridge(result: Promise<unknown>) {
    const calls: string[] = [];
    window.__HOST_BRIDGE__ = {
      invoke: (name, args) => {
        calls.push(`${name} ${JSON.stringify(args)}`);
        return result;
      },
    };
    return calls;
  }

  it('hands the resolved address to the host opener and not to a tab', async () => {
    const calls = bridge(Promise.resolve(null));
    await openExternal('/files/releases/a.apk');
    expect(calls).toEqual(['opener.open_url {"url":"http://localhost:4000/files/releases/a.apk"}']);
    expect(opened).toEqual([]);
  });

  it('announces a failure with the address instead of throwing', async () => {
    const failed: unknown[] = [];
    const record = (event: Event) => failed.push((event as CustomEvent).detail);
    window.addEventListener(OPEN_FAILED_EVENT, record);
    const calls = bridge(Promise.reject('Not allowed to open url javascript:alert(1)'));
    await expect(openExternal('javascript:alert(1)')).resolves.toBeUndefined();
    expect(calls).toHaveLength(1);
    expect(failed).toEqual(['javascript:alert(1)']);

    bridge(Promise.resolve(null));
    await openExternal('/files/a.zip');
    window.removeEventListener(OPEN_FAILED_EVENT, record);
    expect(failed).toHaveLength(1);
  });
});
