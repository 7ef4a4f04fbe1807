// @vitest-environment node
import { createHash } from 'node:crypto';
import { mkdtemp, readFile, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import { request } from 'node:http';
import { storeMessage } from './messages.js';
import { startDemoApi } from './server.js';

let api;
let dir;
let messagesFile;
const get = (path, init) => fetch(api.origin + path, init);
const getJson = async (path) => (await get(path)).json();
const setFault = (rule) =>
  get('/__demo/faults', { method: 'POST', body: JSON.stringify(rule) }).then((r) => expect(r.status).toBe(204));

beforeAll(async () => {
  dir = await mkdtemp(join(tmpdir(), 'demo-api-test-'));
  messagesFile = join(dir, 'messages.jsonl');
  api = await startDemoApi({ port: 0, messagesFile, enableFaults: true });
});
afterAll(async () => {
  await api.close();
  await rm(dir, { recursive: true, force: true });
});
afterEach(() => get('/__demo/faults', { method: 'DELETE' }));

describe('fixture data', () => {
  it('describes the owner with avatar and CV, and enough projects and categories', async () => {
    const profile = await getJson('/api/v1/profile');
    expect(profile.fullName).toBe('Arin Vesk');
    expect(profile.avatar.url).toMatch(/^\/files\//);
    expect(profile.resume.url).toMatch(/\.pdf$/);
    const projects = await getJson('/api/v1/projects?pageSize=100');
    expect(projects.total).toBeGreaterThanOrEqual(12);
    const used = new Set(projects.items.map((p) => p.category?.slug).filter(Boolean));
    expect(used.size).toBeGreaterThanOrEqual(4);
    expect(projects.items.filter((p) => p.featured).length).toBeGreaterThan(3);
    expect(projects.items.some((p) => !p.cover) && projects.items.some((p) => !p.category)).toBe(true);
  });

  it('serves every media and download address it names, with real sizes and SHA-256 sums', async () => {
    const projects = (await getJson('/api/v1/projects?pageSize=100')).items;
    const details = await Promise.all(projects.map((p) => getJson('/api/v1/projects/' + encodeURIComponent(p.slug))));
    const releases = (await getJson('/api/v1/releases?pageSize=100')).items;
    const profile = await getJson('/api/v1/profile');
    const withFile = [...releases, ...details.flatMap((d) => d.releases)].filter((r) => r.file);
    expect(withFile.length).toBeGreaterThan(5);
    for (const release of withFile) {
      const body = Buffer.from(await (await get(release.downloadUrl.replace(api.origin, ''))).arrayBuffer());
      expect(body.length).toBe(release.file.size);
      expect(createHash('sha256').update(body).digest('hex')).toBe(release.file.checksumSha256);
    }
    const mediaUrls = [
      profile.avatar.url,
      profile.resume.url,
      ...projects.flatMap((p) => (p.cover ? [p.cover.url] : [])),
      ...details.flatMap((d) => d.gallery.filter((g) => g.kind === 'IMAGE').map((g) => g.url)),
    ];
    for (const url of mediaUrls) {
      const res = await get(url.replace(api.origin, ''));
      expect(res.status, url).toBe(200);
    }
  });

  it('offers releases on several platforms, newest first', async () => {
    const { items } = await getJson('/api/v1/releases?pageSize=100');
    expect(new Set(items.map((r) => r.platform)).size).toBeGreaterThanOrEqual(5);
    const dates = items.map((r) => Date.parse(r.releasedAt));
    expect([...dates].sort((a, b) => b - a)).toEqual(dates);
  });
});

describe('endpoints', () => {
  it.each([
    ['/api/v1/categories', 'list'],
    ['/api/v1/skills', 'list'],
    ['/api/v1/experience', 'list'],
    ['/api/v1/education', 'list'],
    ['/api/v1/services', 'list'],
    ['/api/v1/releases?pageSize=100', 'paged'],
    ['/api/v1/projects?pageSize=100', 'paged'],
    ['/api/v1/health', 'object'],
    ['/health', 'object'],
  ])('%s answers JSON (%s) to the app origin', async (path, shape) => {
    const res = await get(path, { headers: { Origin: 'app://localhost' } });
    expect(res.status).toBe(200);
    expect(res.headers.get('access-control-allow-origin')).toBe('app://localhost');
    const body = await res.json();
    if (shape === 'list') expect(Array.isArray(body) && body.length > 0).toBe(true);
    if (shape === 'paged') expect(body.items.length).toBeGreaterThan(0);
    if (shape === 'object') expect(body).toEqual({ status: 'ok' });
  });

  it('filters projects by category and caps the page size at 100 while total counts all', async () => {
    const flutter = await getJson('/api/v1/projects?pageSize=100&category=flutter-apps');
    expect(flutter.items.every((p) => p.category.slug === 'flutter-apps')).toBe(true);
    const two = await getJson('/api/v1/projects?pageSize=2');
    expect(two.items).toHaveLength(2);
    expect(two.total).toBeGreaterThanOrEqual(12);
    expect((await getJson('/api/v1/projects?pageSize=100&category=none')).items).toEqual([]);
  });

  it.each([
    ['/api/v1/projects/studio%20notes', 200, 'Studio Notes'],
    ['/api/v1/projects/unknown', 404, 'Project not found'],
    ['/api/v1/projects/%E0%A4%A', 400, 'Malformed project slug'],
    ['/api/v1/nothing', 404, 'Not found'],
  ])('GET %s gives %i', async (path, status, text) => {
    const res = await get(path);
    expect(res.status).toBe(status);
    const body = await res.json();
    expect(body.title ?? body.message).toBe(text);
  });

  it('answers the POST preflight', async () => {
    const res = await get('/api/v1/messages', {
      method: 'OPTIONS',
      headers: {
        Origin: 'app://localhost',
        'Access-Control-Request-Method': 'POST',
        'Access-Control-Request-Headers': 'content-type',
      },
    });
    expect(res.status).toBe(204);
    expect(res.headers.get('access-control-allow-methods')).toContain('POST');
    expect(res.headers.get('access-control-allow-headers')?.toLowerCase()).toContain('content-type');
  });
});

describe('who may call', () => {
  it.each([
    ['app://localhost', 'app://localhost'],
    ['http://localhost:1420', 'http://localhost:1420'],
    ['http://127.0.0.1:1420', 'http://127.0.0.1:1420'],
    ['https://evil.example', null],
    ['http://localhost:1421', null],
    ['null', null],
  ])('a page on %s gets Access-Control-Allow-Origin %s', async (origin, allowed) => {
    for (const init of [{}, { method: 'OPTIONS', headers: { 'Access-Control-Request-Method': 'POST' } }]) {
      const res = await get('/api/v1/skills', { ...init, headers: { ...init.headers, Origin: origin } });
      expect(res.headers.get('access-control-allow-origin')).toBe(allowed);
      expect(res.headers.get('vary')).toBe('Origin');
    }
  });

  it('lets whoever started it admit another origin', async () => {
    const origin = 'http://127.0.0.1:5999';
    expect((await get('/health', { headers: { Origin: origin } })).headers.get('access-control-allow-origin')).toBe(
      null,
    );
    api.allowOrigin(origin);
    expect((await get('/health', { headers: { Origin: origin } })).headers.get('access-control-allow-origin')).toBe(
      origin,
    );
  });

  // fetch sets Host itself, so these go through node:http.
  const withHost = (host) =>
    new Promise((resolve, reject) => {
      const req = request(
        { host: '127.0.0.1', port: api.port, path: '/api/v1/skills', headers: { Host: host } },
        (res) => {
          res.resume();
          res.on('end', () => resolve(res.statusCode));
        },
      );
      req.on('error', reject);
      req.end();
    });
  it.each([
    ['localhost:PORT', 200],
    ['127.0.0.1:PORT', 200],
    ['[::1]:PORT', 200],
    ['rebound.example:PORT', 421],
    ['localhost', 421],
    ['localhost:1', 421],
    ['127.0.0.1.nip.io:PORT', 421],
  ])('answers Host %s with %i', async (host, status) => {
    expect(await withHost(host.replace('PORT', String(api.port)))).toBe(status);
  });
});

describe('POST /messages', () => {
  const post = (body) =>
    get('/api/v1/messages', { method: 'POST', headers: { 'Content-Type': 'application/json' }, body });
  const good = { name: 'Jo', email: 'jo@example.com', subject: null, body: 'Hello there, Arin!' };

  it.each([
    ['not JSON', '{', ['body must be valid JSON']],
    ['a list', '[]', ['body must be a JSON object']],
    ['a short name', JSON.stringify({ ...good, name: 'J' }), ['name must be at least 2 characters']],
    ['a bad address', JSON.stringify({ ...good, email: 'jo@' }), ['email must be a valid e-mail address']],
    [
      'a short body and a numeric subject',
      JSON.stringify({ ...good, subject: 5, body: 'Too short' }),
      ['subject must be a string or null', 'body must be at least 10 characters'],
    ],
  ])('refuses %s with 422 and the reasons', async (_, body, reasons) => {
    const res = await post(body);
    expect(res.status).toBe(422);
    expect((await res.json()).message).toEqual(reasons);
  });

  it('stores a good message as one JSON line', async () => {
    const res = await post(JSON.stringify({ ...good, subject: '  ' }));
    expect(res.status).toBe(201);
    const lines = (await readFile(messagesFile, 'utf8'))
      .trim()
      .split('\n')
      .map((l) => JSON.parse(l));
    expect(lines.at(-1)).toMatchObject({ ...good, subject: '  ' });
  });

  it.each([['text/plain'], ['application/x-www-form-urlencoded'], ['multipart/form-data; boundary=x'], [null]])(
    'refuses Content-Type %s with 415 and stores nothing',
    async (type) => {
      const before = await readFile(messagesFile, 'utf8').catch(() => '');
      const res = await get('/api/v1/messages', {
        method: 'POST',
        headers: type ? { 'Content-Type': type } : {},
        body: type ? JSON.stringify(good) : new Blob([JSON.stringify(good)]),
      });
      expect(res.status).toBe(415);
      expect((await res.json()).message).toBe('Content-Type must be application/json');
      expect(await readFile(messagesFile, 'utf8').catch(() => '')).toBe(before);
    },
  );

  it('accepts application/json with a charset', async () => {
    const res = await get('/api/v1/messages', {
      method: 'POST',
      headers: { 'Content-Type': 'Application/JSON; charset=utf-8' },
      body: JSON.stringify(good),
    });
    expect(res.status).toBe(201);
  });

  it('keeps the log within two capped files', async () => {
    const file = join(dir, 'capped', 'messages.jsonl');
    for (let i = 0; i < 40; i++) await storeMessage(file, { ...good, body: `message number ${i}` }, 1000);
    const current = await readFile(file, 'utf8');
    const previous = await readFile(file + '.1', 'utf8');
    expect(Buffer.byteLength(current)).toBeLessThanOrEqual(1000);
    expect(Buffer.byteLength(previous)).toBeLessThanOrEqual(1000);
    expect(current.trim().split('\n').at(-1)).toContain('message number 39');
    // The newest lines are kept, in order, across the two files.
    const lines = (previous + current)
      .trim()
      .split('\n')
      .map((l) => JSON.parse(l).body);
    expect(lines.at(-1)).toBe('message number 39');
    expect(lines).toEqual([...lines].sort((a, b) => Number(a.split(' ').at(-1)) - Number(b.split(' ').at(-1))));
  });

  it('refuses a body over 64 KB', async () => {
    const res = await post(JSON.stringify({ ...good, body: 'x'.repeat(70_000) }));
    expect(res.status).toBe(413);
  });
});

describe('fault switch', () => {
  it('replaces status and body per path, counts uses and resets', async () => {
    await setFault({ path: '/skills', status: 500, body: '<html>oops</html>', times: 1 });
    const failed = await get('/api/v1/skills');
    expect(failed.status).toBe(500);
    expect(failed.headers.get('content-type')).toContain('text/html');
    expect(await failed.text()).toBe('<html>oops</html>');
    expect((await get('/api/v1/skills')).status).toBe(200);
  });

  it('serves any JSON body, matches a query when the rule names one, and drops connections', async () => {
    const hostile = {
      items: [{ id: 1, slug: 'x', title: '<script>alert(1)</script>', cover: { url: 'javascript:alert(1)' } }],
      total: 1,
    };
    await setFault([
      { path: '/projects?pageSize=100&category=flutter-apps', json: hostile },
      { path: '/api/v1/profile', drop: true },
      { path: '/files/avatar.png', status: 404 },
    ]);
    expect(await getJson('/api/v1/projects?pageSize=100&category=flutter-apps')).toEqual(hostile);
    expect((await getJson('/api/v1/projects?pageSize=100')).items.length).toBeGreaterThan(1);
    await expect(get('/api/v1/profile')).rejects.toThrow();
    expect((await get('/files/avatar.png')).status).toBe(404);
    await get('/__demo/faults', { method: 'DELETE' });
    expect((await get('/api/v1/profile')).status).toBe(200);
  });

  it('paces a file, or cuts it short after its headers promised all of it', async () => {
    const path = '/files/releases/quay-3.1.0-chromeos.zip';
    const whole = Buffer.from(await (await get(path)).arrayBuffer());
    await setFault({ path, bytesPerSecond: whole.length * 4, times: 1 });
    const paced = await get(path);
    const chunks = [];
    // Node's web streams are async iterables, which the DOM's types do not say.
    for await (const chunk of /** @type {AsyncIterable<Uint8Array>} */ (/** @type {unknown} */ (paced.body)))
      chunks.push(chunk);
    expect(chunks.length).toBeGreaterThan(2);
    expect(Buffer.concat(chunks.map((c) => Buffer.from(c)))).toEqual(whole);

    await setFault({ path, dropAfterBytes: 100 });
    const cut = await get(path);
    expect(cut.headers.get('content-length')).toBe(String(whole.length));
    await expect(cut.arrayBuffer()).rejects.toThrow();
  }, 30_000);

  it('rejects a pace that is not a byte count', async () => {
    const res = await get('/__demo/faults', {
      method: 'POST',
      body: JSON.stringify({ path: '/files/a', dropAfterBytes: -1 }),
    });
    expect(res.status).toBe(400);
  });

  it('rejects a rule without a path', async () => {
    const res = await get('/__demo/faults', { method: 'POST', body: JSON.stringify({ status: 500 }) });
    expect(res.status).toBe(400);
  });

  it('does not exist unless enabled', async () => {
    const plain = await startDemoApi({ port: 0, messagesFile });
    try {
      const res = await fetch(plain.origin + '/__demo/faults', { method: 'POST', body: '{"path":"/skills"}' });
      expect(res.status).toBe(404);
    } finally {
      await plain.close();
    }
  });
});
