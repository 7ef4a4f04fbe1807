import { describe, expect, it } from 'vitest';
import { Endpoints, encodeSlug } from './endpoints';

describe('Endpoints', () => {
  it.each([
    [Endpoints.profile, '/profile'],
    [Endpoints.categories, '/categories'],
    [Endpoints.releases, '/releases?pageSize=100'],
    [Endpoints.skills, '/skills'],
    [Endpoints.experience, '/experience'],
    [Endpoints.education, '/education'],
    [Endpoints.services, '/services'],
    [Endpoints.messages, '/messages'],
    [Endpoints.health, '/health'],
    [Endpoints.projects(), '/projects?pageSize=100'],
    [Endpoints.projects(''), '/projects?pageSize=100'],
    [Endpoints.projects('flutter-apps'), '/projects?pageSize=100&category=flutter-apps'],
    [Endpoints.projects('a b&c'), '/projects?pageSize=100&category=a%20b%26c'],
    [Endpoints.projects('x&pageSize=1#top'), '/projects?pageSize=100&category=x%26pageSize%3D1%23top'],
  ])('%s', (path, expected) => {
    expect(path).toBe(expected);
  });

  it.each([
    ['tidepool', 'tidepool'],
    ['studio notes', 'studio%20notes'],
    ['a/b', 'a%2Fb'],
    ["AZaz09-_.!~*'()", "AZaz09-_.!~*'()"],
    ['?#%&+=', '%3F%23%25%26%2B%3D'],
    ['café', 'caf%C3%A9'],
    ['😀', '%F0%9F%98%80'],
    ['\ud800', '%EF%BF%BD'],
  ])('project(%j) encodes the slug as %s', (slug, encoded) => {
    expect(Endpoints.project(slug)).toBe('/projects/' + encoded);
    expect(encodeSlug(slug)).toBe(encoded);
  });
});
