import { describe, expect, it } from 'vitest';
import { hrefOf, isActive, matchRoute, parseLocation } from './router';
import { FOOTER_ROUTES, NAV_ROUTES, ROUTES } from './routes';

describe('parseLocation', () => {
  it.each([
    ['', '/', ''],
    ['#', '/', ''],
    ['#/', '/', ''],
    ['#/projects?slug=abc', '/projects', 'slug=abc'],
    ['#projects', '/projects', ''],
    ['#?slug=a', '/', 'slug=a'],
    ['#./x', './x', ''],
    ['#/a?b?c', '/a', 'b?c'],
  ])('%j is path %j with query %j', (hash, path, query) => {
    expect(parseLocation(hash)).toEqual({ path, query });
  });
});

describe('hrefOf', () => {
  it.each([
    ['/settings', undefined, '#/settings'],
    ['/projects', {}, '#/projects'],
    ['/projects', { slug: 'tidepool' }, '#/projects?slug=tidepool'],
  ])('%s with %j is %s', (path, query, href) => {
    expect(hrefOf(path, query)).toBe(href);
  });

  it.each<[Record<string, string>, string, Record<string, string>]>([
    [{ slug: 'a b&c=d' }, '#/projects?slug=a+b%26c%3Dd', { slug: 'a b&c=d' }],
    [{ slug: 'x#y/ü?' }, '#/projects?slug=x%23y%2F%C3%BC%3F', { slug: 'x#y/ü?' }],
    [{ slug: 'a', q: '%' }, '#/projects?slug=a&q=%25', { slug: 'a', q: '%' }],
    // A lone surrogate from the API cannot be encoded; it reads back as U+FFFD instead of throwing.
    [{ slug: '\ud800' }, '#/projects?slug=%EF%BF%BD', { slug: '\ufffd' }],
  ])('encodes the query %j as %s, which the page reads back as %j', (query, href, back) => {
    expect(hrefOf('/projects', query)).toBe(href);
    const location = parseLocation(href);
    expect(location.path).toBe('/projects');
    expect(Object.fromEntries(new URLSearchParams(location.query))).toEqual(back);
  });
});

describe('route matching', () => {
  it.each([
    ['/', '/'],
    ['/Projects', '/projects'],
    ['/projects/', '/projects'],
    ['/projects///', '/projects'],
    ['/SETTINGS', '/settings'],
    ['/projects/abc', undefined],
    ['/nowhere', undefined],
    ['./x', undefined],
    ['/apps-old', undefined],
  ])('%s shows the route %s', (path, route) => {
    expect(matchRoute(ROUTES, path)?.path).toBe(route);
  });

  it('has a route for every sidebar entry and the Settings entry', () => {
    for (const item of [...NAV_ROUTES, ...FOOTER_ROUTES]) expect(matchRoute(ROUTES, item.path)?.path).toBe(item.path);
  });
});

describe('active entry', () => {
  const activeAt = (path: string) =>
    [...NAV_ROUTES, ...FOOTER_ROUTES].filter((item) => isActive(item.path, path)).map((item) => item.label);

  it.each([
    ['/', ['Dashboard']],
    ['/Projects', ['Projects']],
    ['/projects/', ['Projects']],
    ['/projects/abc', ['Projects']],
    ['/settings', ['Settings']],
    ['/nowhere', []],
    ['//', []],
    ['/appsx', []],
  ])('at %s: %j', (path, labels) => {
    expect(activeAt(path)).toEqual(labels);
  });
});
