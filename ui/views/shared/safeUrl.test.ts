import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { setApiBase } from '../../data/api';
import { isOpenableAddress, safeMediaSrc } from './safeUrl';

beforeEach(() => setApiBase('http://localhost:4000/api/v1'));
afterEach(() => setApiBase(''));

describe('isOpenableAddress', () => {
  it.each([
    ['https://arinvesk.dev/', true],
    ['http://localhost:4000/files/cv.pdf', true],
    ['mailto:hello@arinvesk.dev', true],
    ['MAILTO:hello@arinvesk.dev', true],
    ['tel:+351000000', true],
    [' https://arinvesk.dev/', true],
    ['javascript:alert(1)', false],
    [' JavaScript:alert(1)', false],
    ['java\tscript:alert(1)', false],
    ['data:text/html,<script>alert(1)</script>', false],
    ['vbscript:x', false],
    ['file:///etc/passwd', false],
    ['blob:https://arinvesk.dev/1', false],
    ['ftp://arinvesk.dev/', false],
    ['app://localhost/index.html', false],
    ['http://[::1', false],
  ])('%j: %s', (address, openable) => {
    expect(isOpenableAddress(address)).toBe(openable);
  });
});

describe('safeMediaSrc', () => {
  it.each([
    [undefined, undefined],
    ['', undefined],
    ['https://cdn.arinvesk.dev/a.png', 'https://cdn.arinvesk.dev/a.png'],
    ['http://localhost:4000/media/a.png', 'http://localhost:4000/media/a.png'],
    ['/media/a.png', 'http://localhost:4000/media/a.png'],
    // Anything not starting with "http" is a path on the API origin, so a
    // foreign scheme becomes an address that does not parse.
    ['javascript:alert(1)', undefined],
    ['data:image/svg+xml,<svg onload=alert(1)>', undefined],
    ['HTTPS://cdn.arinvesk.dev/a.png', undefined],
    // Starts with "http" but is another scheme.
    ['httpx://cdn.arinvesk.dev/a.png', undefined],
  ])('%j gives %j', (path, src) => {
    expect(safeMediaSrc(path)).toBe(src);
  });

  it('keeps a path on the page origin when the API base is not absolute', () => {
    setApiBase('/api/v1');
    expect(safeMediaSrc('/media/a.png')).toBe('/media/a.png');
    expect(safeMediaSrc('javascript:alert(1)')).toBeUndefined();
  });
});
