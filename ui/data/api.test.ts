import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { API_BASE_KEY, DEFAULT_API_BASE, apiOrigin, apiRequest, getApiBase, resolveMediaUrl, setApiBase } from './api';
import { Endpoints } from './endpoints';

interface Sent {
  url: string;
  init: RequestInit & { headers: Headers };
}

/** Replaces the network: records each request and answers with `answer()`. */
function network(answer: () => Response | Promise<Response>): Sent[] {
  const sent: Sent[] = [];
  vi.stubGlobal('fetch', async (url: string, init: Sent['init']) => {
    sent.push({ url, init });
    return answer();
  });
  return sent;
}

const headersOf = (s: Sent) => Object.fromEntries([...s.init.headers].map(([k, v]) => [k.toLowerCase(), v]));

beforeEach(() => localStorage.clear());
afterEach(() => vi.unstubAllGlobals());

describe('API base', () => {
  it.each([
    ['nothing stored', null, DEFAULT_API_BASE],
    ['an empty text stored', '', DEFAULT_API_BASE],
    ['an override stored', 'http://localhost:4000/api/v1', 'http://localhost:4000/api/v1'],
  ])('with %s is read afresh at every use', (_, stored, expected) => {
    if (stored !== null) localStorage.setItem(API_BASE_KEY, stored);
    expect(getApiBase()).toBe(expected);
  });

  it.each([
    ['http://localhost:4000/api/v1/', 'http://localhost:4000/api/v1'],
    ['http://localhost:4000/api/v1//', 'http://localhost:4000/api/v1/'],
    ['  not a url ', '  not a url '],
  ])('setApiBase(%j) stores %j', (value, stored) => {
    setApiBase(value);
    expect(localStorage.getItem(API_BASE_KEY)).toBe(stored);
  });

  it('setApiBase("") removes the override', () => {
    setApiBase('http://localhost:4000/api/v1');
    setApiBase('');
    expect(localStorage.getItem(API_BASE_KEY)).toBeNull();
    expect(getApiBase()).toBe(DEFAULT_API_BASE);
  });

  it('a base ending in two slashes gives request URLs with a double slash', async () => {
    setApiBase('http://localhost:4000/api/v1//');
    const sent = network(() => new Response('{}'));
    await apiRequest(Endpoints.profile);
    expect(sent[0].url).toBe('http://localhost:4000/api/v1//profile');
  });
});

describe('apiOrigin and resolveMediaUrl', () => {
  it.each([
    ['http://localhost:4000/api/v1', 'http://localhost:4000'],
    ['https://arinvesk.dev:443/api/v1', 'https://arinvesk.dev'],
    ['https://api.arinvesk.dev:8443/v1', 'https://api.arinvesk.dev:8443'],
    ['relative/base', ''],
  ])('the origin of %s is %j', (base, origin) => {
    setApiBase(base);
    expect(apiOrigin()).toBe(origin);
  });

  it.each([
    ['https://cdn.arinvesk.dev/a.png', 'https://cdn.arinvesk.dev/a.png'],
    ['/files/a.png', 'http://localhost:4000/files/a.png'],
    ['files/a.png', 'http://localhost:4000files/a.png'],
    ['httpfoo', 'httpfoo'],
  ])('resolves %s to %s under http://localhost:4000/api/v1', (path, url) => {
    setApiBase('http://localhost:4000/api/v1');
    expect(resolveMediaUrl(path)).toBe(url);
  });

  it('keeps a path relative to the page when the base is not absolute', () => {
    setApiBase('api');
    expect(resolveMediaUrl('/files/a.png')).toBe('/files/a.png');
  });
});

describe('apiRequest', () => {
  it('sends GET to base + path with Accept, and adds Content-Type only for a body', async () => {
    setApiBase('http://localhost:4000/api/v1/');
    const sent = network(() => new Response('{"ok":true}'));
    await expect(apiRequest(Endpoints.profile)).resolves.toEqual({ ok: true });
    await apiRequest('/messages', {
      method: 'POST',
      body: '{"a":1}',
      headers: { accept: 'text/plain', 'X-Extra': '1' },
    });
    expect(sent[0].url).toBe('http://localhost:4000/api/v1/profile');
    expect(sent[0].init.method).toBeUndefined();
    expect(headersOf(sent[0])).toEqual({ accept: 'application/json' });
    expect(sent[1].init.method).toBe('POST');
    expect(sent[1].init.body).toBe('{"a":1}');
    expect(headersOf(sent[1])).toEqual({ accept: 'text/plain', 'content-type': 'application/json', 'x-extra': '1' });
    expect(sent[1].init.credentials).toBeUndefined();
  });

  const json = (status: number, body: unknown) =>
    new Response(JSON.stringify(body), { status, headers: { 'Content-Type': 'application/json' } });

  it.each([
    ['404 with a message', () => json(404, { message: 'Project not found' }), 'Project not found'],
    [
      '422 with a list of messages',
      () => json(422, { message: ['name too short', 'email invalid'] }),
      'name too short,email invalid',
    ],
    ['400 with an empty message', () => json(400, { message: '' }), ''],
    ['409 with a numeric message', () => json(409, { message: 7 }), '7'],
    ['500 with an HTML page', () => new Response('<html>oops</html>', { status: 500 }), 'Request failed (500)'],
    ['502 with an empty body', () => new Response('', { status: 502 }), 'Request failed (502)'],
    ['503 with a null message', () => json(503, { message: null }), 'Request failed (503)'],
    ['400 with a JSON list', () => json(400, ['message']), 'Request failed (400)'],
    ['204 with an empty body', () => new Response(null, { status: 204 }), 'Unexpected end of JSON input'],
  ])('fails on %s with its text', async (_, answer, text) => {
    network(answer);
    await expect(apiRequest('/x')).rejects.toThrow(new Error(text));
  });

  it('fails on a success with a body that is not JSON with the decoder message', async () => {
    network(() => new Response('<html>', { status: 200 }));
    const error = await apiRequest('/x').catch((e: Error) => e);
    expect(error).toBeInstanceOf(Error);
    expect((error as Error).message).toMatch(/JSON/);
  });

  it('names the base read at the moment of failure when nothing answers', async () => {
    setApiBase('http://localhost:4001/api/v1');
    network(() => Promise.reject(new TypeError('Failed to fetch')));
    await expect(apiRequest('/skills')).rejects.toThrow(
      new Error('Cannot reach the API at http://localhost:4001/api/v1. Is the backend running?'),
    );
  });
});
