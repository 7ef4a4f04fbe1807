import { describe, expect, it } from 'vitest';
import { isActive, matchRoute, parseLocation } from './router';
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
