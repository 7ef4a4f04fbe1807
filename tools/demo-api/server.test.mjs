// @vitest-environment node
import { createHash, randomBytes } from 'node:crypto';
import { mkdir, mkdtemp, readFile, rm, symlink, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { gunzipSync } from 'node:zlib';
import { afterAll, afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { request } from 'node:http';
import { createFaultSwitch } from './faults.js';
import { storeMessage } from './messages.js';
import { startDemoApi } from './server.js';

let api;
let dir;
let messagesFile;
// The file served from the files directory: a few MiB, enough for many reads
// from disk and for the socket to push back.
const LOCAL_FILE = randomBytes(3 * 1024 * 1024 + 7);
const SECRET = 'top secret, outside the files directory';
const get = (path, init) => fetch(api.origin + path, init);
const getJson = async (path) => (await get(path)).json();
const setFault = (rule) =>
  get('/__demo/faults', { method: 'POST', body: JSON.stringify(rule) }).then((r) => expect(r.status).toBe(204));
const sha256 = (bytes) => createHash('sha256').update(bytes).digest('hex');

/**
 * A request through node:http, which sends the path as written, follows no
 * redirect and asks for no encoding. Resolves once the answer is over, cut
 * off or not: { status, headers, body, complete }.
 *
 * @returns {Promise<{ status: number, headers: import('node:http').IncomingHttpHeaders, body: Buffer, complete: boolean }>}
 */
const raw = (path, { method = 'GET', headers = {} } = {}) =>
  new Promise((resolve, reject) => {
    const req = request({ host: '127.0.0.1', port: api.port, path, method, headers, agent: false }, (res) => {
      const chunks = [];
      res.on('data', (chunk) => chunks.push(chunk));
      res.on('error', () => {}); // a cut transfer ends in 'close' all the same
      res.on('close', () =>
        resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks), complete: res.complete }),
      );
    });
    req.on('error', reject);
    req.end();
  });

beforeAll(async () => {
  dir = await mkdtemp(join(tmpdir(), 'demo-api-test-'));
  messagesFile = join(dir, 'messages.jsonl');
  const served = join(dir, 'served');
  await mkdir(join(served, 'sub'), { recursive: true });
  await writeFile(join(served, 'big.bin'), LOCAL_FILE);
  await writeFile(join(served, 'sub', 'inner.bin'), 'inner');
  await writeFile(join(dir, 'secret.txt'), SECRET);
  await symlink(join(dir, 'secret.txt'), join(served, 'link-out'));
  await symlink(join(served, 'big.bin'), join(served, 'link-in'));
  api = await startDemoApi({ port: 0, messagesFile, enableFaults: true, filesDir: served });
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

  it.each([
    [{ status: 500 }, 'path'],
    [{ path: '/files/a', dropAfterBytes: -1 }, 'dropAfterBytes'],
    [{ path: '/files/a', bytesPerSecond: 1.5 }, 'bytesPerSecond'],
    [{ path: '/files/a', gzip: 'yes' }, 'gzip'],
    [{ path: '/files/a', ignoreRange: 1 }, 'ignoreRange'],
    [{ path: '/files/a', changeEtag: 'true' }, 'changeEtag'],
    [{ path: '/files/a', redirectTo: '' }, 'redirectTo'],
    [{ path: '/files/a', redirectTo: 42 }, 'redirectTo'],
    [{ path: '/files/a', redirectTo: 'https://a.example/\r\nSet-Cookie: x=1' }, 'redirectTo'],
    [{ path: '/files/a', redirectTo: '/b', status: 200 }, 'status'],
    [{ path: '/files/a', redirectTo: '/b', status: 304 }, 'status'],
    [{ path: '/skills', hold: '' }, 'hold'],
    [{ path: '/skills', hold: true }, 'hold'],
  ])('rejects %j, naming "%s"', async (rule, key) => {
    const res = await get('/__demo/faults', { method: 'POST', body: JSON.stringify(rule) });
    expect(res.status).toBe(400);
    expect((await res.json()).message).toContain(`"${key}"`);
    expect(await getJson('/__demo/faults')).toEqual([]);
  });

  it('does not exist unless enabled, and neither does the byte counter', async () => {
    const plain = await startDemoApi({ port: 0, messagesFile });
    try {
      const res = await fetch(plain.origin + '/__demo/faults', { method: 'POST', body: '{"path":"/skills"}' });
      expect(res.status).toBe(404);
      for (const path of ['/__demo/sent', '/__demo/holds', '/__demo/requests'])
        expect((await fetch(plain.origin + path)).status, path).toBe(404);
      // Nor are there local files without a files directory.
      expect((await fetch(plain.origin + '/files/local/big.bin')).status).toBe(404);
    } finally {
      await plain.close();
    }
  });

  it.each([
    [{ redirectTo: 'ftp://files.example/ledgerline-1.8.0.dmg' }, 302],
    [{ redirectTo: 'file:///etc/passwd', status: 301 }, 301],
    [{ redirectTo: 'data:application/octet-stream;base64,AAAA', status: 303 }, 303],
    [{ redirectTo: 'https://mirror.example:8443/ledgerline-1.8.0.dmg?token=a%20b#frag', status: 307 }, 307],
    [{ redirectTo: '/files/avatar.png', status: 308 }, 308],
  ])('redirects as %j says, Location exactly as given', async (rule, status) => {
    const path = '/files/releases/ledgerline-1.8.0.dmg';
    await setFault({ path, ...rule });
    for (const method of ['GET', 'HEAD']) {
      const res = await raw(path, { method });
      expect(res.status).toBe(status);
      expect(res.headers.location).toBe(rule.redirectTo);
    }
  });

  it('builds a redirect chain from rules on several paths', async () => {
    await setFault([
      { path: '/files/hop-1', redirectTo: '/files/hop-2' },
      { path: '/files/hop-2', redirectTo: '/files/avatar.png', status: 307 },
    ]);
    const res = await get('/files/hop-1');
    expect(res.status).toBe(200);
    expect(res.redirected).toBe(true);
    expect(res.url).toBe(api.origin + '/files/avatar.png');
  });
});

describe('holds', () => {
  const holds = () => getJson('/__demo/holds');
  const release = (name) => get('/__demo/holds', { method: 'POST', body: JSON.stringify({ release: name }) });
  /** A request under way, and whether any answer or failure has reached it yet. */
  const underWay = (path, init) => {
    const request = { settled: false, answer: get(path, init) };
    request.answer.then(
      () => (request.settled = true),
      () => (request.settled = true),
    );
    return request;
  };
  const messageTo = (body) => ({
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify({ name: 'Jo', email: 'jo@example.com', subject: null, body }),
  });
  const stored = () => readFile(messagesFile, 'utf8').catch(() => '');

  it.each([
    [
      "the rule's answer",
      { path: '/skills', status: 500, json: { message: 'Late' } },
      '/api/v1/skills',
      undefined,
      async (answer) => {
        const res = await answer;
        expect(res.status).toBe(500);
        expect(await res.json()).toEqual({ message: 'Late' });
      },
    ],
    [
      'the normal answer',
      { path: '/skills' },
      '/api/v1/skills',
      undefined,
      async (answer) => expect((await (await answer).json()).length).toBeGreaterThan(0),
    ],
    [
      'a dropped connection',
      { path: '/skills', drop: true },
      '/api/v1/skills',
      undefined,
      (answer) => expect(answer).rejects.toThrow(),
    ],
    [
      'a file',
      { path: '/files/avatar.png' },
      '/files/avatar.png',
      undefined,
      async (answer) => expect((await (await answer).arrayBuffer()).byteLength).toBeGreaterThan(0),
    ],
    [
      'a posted message',
      { path: '/messages', method: 'POST' },
      '/api/v1/messages',
      messageTo('Held until the test lets it go'),
      async (answer) => {
        // Stored once released, not before (checked above).
        expect((await answer).status).toBe(201);
        expect(await stored()).toContain('Held until the test lets it go');
      },
    ],
  ])('holds %s until released, then sends it and counts it answered', async (_, rule, path, init, check) => {
    await setFault({ ...rule, hold: 'late' });
    expect(await holds()).toEqual({ late: { released: false, held: 0, answered: 0 } });
    const request = underWay(path, init);
    await vi.waitFor(async () => expect((await holds()).late.held).toBe(1));
    // The server has it and has not answered: nothing can have reached the client.
    expect(request.settled).toBe(false);
    if (init) expect(await stored()).not.toContain(JSON.parse(init.body).body);
    expect((await release('late')).status).toBe(204);
    await check(request.answer);
    await vi.waitFor(async () => expect(await holds()).toEqual({ late: { released: true, held: 0, answered: 1 } }));
  });

  it('lets later requests pass once released, and lets every held answer go when the faults are cleared', async () => {
    await setFault([
      { path: '/skills', hold: 'skills' },
      { path: '/profile', status: 503, hold: 'profile' },
    ]);
    const skills = underWay('/api/v1/skills');
    await vi.waitFor(async () => expect((await holds()).skills.held).toBe(1));
    await release('skills');
    expect((await skills.answer).status).toBe(200);
    expect((await get('/api/v1/skills')).status).toBe(200);
    await vi.waitFor(async () => expect((await holds()).skills).toEqual({ released: true, held: 0, answered: 2 }));

    const profile = underWay('/api/v1/profile');
    await vi.waitFor(async () => expect((await holds()).profile.held).toBe(1));
    expect((await get('/__demo/faults', { method: 'DELETE' })).status).toBe(204);
    // Answered as the rule that took it said, though the rule is gone.
    expect((await profile.answer).status).toBe(503);
    expect(await holds()).toEqual({});
  });

  it('forgets a request whose client went away while held, and does not count it answered', async () => {
    await setFault({ path: '/skills', hold: 'left' });
    const leaving = new AbortController();
    const request = underWay('/api/v1/skills', { signal: leaving.signal });
    await vi.waitFor(async () => expect((await holds()).left.held).toBe(1));
    leaving.abort();
    await expect(request.answer).rejects.toThrow();
    await vi.waitFor(async () => expect((await holds()).left.held).toBe(0));
    await release('left');
    expect((await get('/api/v1/skills')).status).toBe(200);
    await vi.waitFor(async () => expect((await holds()).left).toEqual({ released: true, held: 0, answered: 1 }));
  });

  it.each([
    ['a hold no rule names', JSON.stringify({ release: 'nobody' }), 'no rule holds "nobody"'],
    ['no name', JSON.stringify({}), '"release"'],
    ['a name that is not a text', JSON.stringify({ release: 5 }), '"release"'],
    ['a body that is not JSON', 'release', 'JSON'],
  ])('refuses to release %s with 400', async (_, body, text) => {
    const res = await get('/__demo/holds', { method: 'POST', body });
    expect(res.status).toBe(400);
    expect((await res.json()).message).toContain(text);
  });

  it('sets the rules aside and back without touching the holds', () => {
    const faults = createFaultSwitch();
    const url = new URL('http://localhost/api/v1/skills');
    faults.add({ path: '/skills', status: 500, hold: 'aside' });
    const restore = faults.setAside();
    expect(faults.take('GET', url)).toBe(undefined);
    faults.add({ path: '/skills', status: 404 });
    faults.release('aside');
    restore();
    // The rule added meanwhile is the newer one and wins; the set-aside one is back behind it.
    expect(faults.list().map((r) => r.status)).toEqual([404, 500]);
    expect(faults.holds()).toEqual({ aside: { released: true, held: 0, answered: 0 } });
  });
});

describe('the request log', () => {
  const requests = () => getJson('/__demo/requests');

  it('lists what the server received, method and path with the query, but not its own requests', async () => {
    expect((await get('/__demo/requests', { method: 'DELETE' })).status).toBe(204);
    await get('/api/v1/skills?x=1&y=%20');
    await get('/api/v1/messages', { method: 'OPTIONS', headers: { Origin: 'app://localhost' } });
    await get('/api/v1/messages', { method: 'POST', headers: { 'Content-Type': 'application/json' }, body: '{}' });
    await get('/files/avatar.png', { method: 'HEAD' });
    await get('/__demo/faults');
    expect(await requests()).toEqual([
      { method: 'GET', path: '/api/v1/skills?x=1&y=%20' },
      { method: 'OPTIONS', path: '/api/v1/messages' },
      { method: 'POST', path: '/api/v1/messages' },
      { method: 'HEAD', path: '/files/avatar.png' },
    ]);
    expect((await get('/__demo/requests', { method: 'DELETE' })).status).toBe(204);
    expect(await requests()).toEqual([]);
  });

  it('keeps the newest requests within its limit', () => {
    const faults = createFaultSwitch({ requestLogLimit: 3 });
    for (const n of [1, 2, 3, 4, 5]) faults.noteRequest('GET', new URL(`http://localhost/${n}`));
    expect(faults.requests().map((r) => r.path)).toEqual(['/3', '/4', '/5']);
  });
});

// Release files answer as release hosts do, from memory and from disk alike.
const FILES = [
  ['a built-in release', '/files/releases/ledgerline-1.8.0.dmg'],
  ['a file from the files directory', '/files/local/big.bin'],
];

describe.each(FILES)('%s', (_, path) => {
  let whole;
  let v; // the validators of the plain answer: { etag, lastModified, size }
  beforeAll(async () => {
    const res = await raw(path);
    whole = res.body;
    v = { etag: res.headers.etag, lastModified: res.headers['last-modified'], size: whole.length };
  });
  const sent = async () => (await getJson('/__demo/sent'))[path];

  it('comes whole with a strong ETag, a Last-Modified date and byte ranges on offer', async () => {
    if (path.startsWith('/files/local/')) expect(whole.equals(LOCAL_FILE)).toBe(true);
    expect(v.etag).toMatch(/^"[0-9a-f-]+"$/);
    expect(new Date(v.lastModified).toUTCString()).toBe(v.lastModified);
    const again = await raw(path, { method: 'HEAD' });
    expect(again.headers).toMatchObject({ etag: v.etag, 'last-modified': v.lastModified, 'accept-ranges': 'bytes' });
  });

  it.each([
    // what the request asks, the status, its headers, and the bytes [first, last] a 206 holds
    ['from an offset to the end', 206, () => ({ range: 'bytes=1000-' }), (n) => [1000, n - 1]],
    ['a closed span', 206, () => ({ range: 'bytes=10-19' }), () => [10, 19]],
    ['a single byte', 206, () => ({ range: 'bytes=0-0' }), () => [0, 0]],
    ['a span past the end', 206, (v) => ({ range: `bytes=${v.size - 5}-${v.size + 1000}` }), (n) => [n - 5, n - 1]],
    ['the last 100 bytes', 206, () => ({ range: 'bytes=-100' }), (n) => [n - 100, n - 1]],
    ['a start at the end', 416, (v) => ({ range: `bytes=${v.size}-` })],
    ['a start far past the end', 416, () => ({ range: 'bytes=99999999999-99999999999' })],
    ['several ranges', 200, () => ({ range: 'bytes=0-1,5-9' })],
    ['a reversed range', 200, () => ({ range: 'bytes=9-5' })],
    ['a malformed range', 200, () => ({ range: 'bytes=ten-' })],
    ['another unit', 200, () => ({ range: 'items=0-5' })],
    ['If-Range with the ETag', 206, (v) => ({ range: 'bytes=100-', 'if-range': v.etag }), (n) => [100, n - 1]],
    ['If-Range with the date', 206, (v) => ({ range: 'bytes=100-', 'if-range': v.lastModified }), (n) => [100, n - 1]],
    ['If-Range with the ETag, past the end', 416, (v) => ({ range: `bytes=${v.size}-`, 'if-range': v.etag })],
    ['If-Range with another ETag', 200, () => ({ range: 'bytes=100-', 'if-range': '"0123456789abcdef"' })],
    ['If-Range with the weak ETag', 200, (v) => ({ range: 'bytes=100-', 'if-range': `W/${v.etag}` })],
    ['If-Range with another date', 200, () => ({ range: 'bytes=100-', 'if-range': 'Mon, 01 Jan 2024 00:00:00 GMT' })],
    ['If-Range alone', 200, (v) => ({ 'if-range': v.etag })],
  ])('answers %s with %i', async (_, status, headersFor, span = (n) => [0, n - 1]) => {
    const headers = headersFor(v);
    const res = await raw(path, { headers });
    expect(res.status).toBe(status);
    expect(res.headers).toMatchObject({ etag: v.etag, 'last-modified': v.lastModified, 'accept-ranges': 'bytes' });
    if (status === 416) {
      expect(res.headers['content-range']).toBe(`bytes */${v.size}`);
    } else {
      const [first, last] = span(v.size);
      expect(res.headers['content-range']).toBe(status === 206 ? `bytes ${first}-${last}/${v.size}` : undefined);
      expect(res.headers['content-length']).toBe(String(last - first + 1));
      expect(res.body.equals(whole.subarray(first, last + 1))).toBe(true);
    }
    // HEAD says what GET would, without the body.
    const head = await raw(path, { method: 'HEAD', headers });
    expect(head.status).toBe(status);
    for (const name of ['etag', 'last-modified', 'accept-ranges', 'content-range']) {
      expect(head.headers[name], name).toBe(res.headers[name]);
    }
    if (status !== 416) expect(head.headers['content-length']).toBe(res.headers['content-length']);
    expect(head.body.length).toBe(0);
  });

  it('is gzip-encoded whole under a gzip fault, unasked and whatever the Range', async () => {
    await setFault({ path, gzip: true });
    const res = await raw(path, { headers: { range: 'bytes=100-' } });
    expect(res.status).toBe(200);
    expect(res.headers['content-encoding']).toBe('gzip');
    // Disk files are compressed as they go out, so their length is unknown.
    const length = path.startsWith('/files/local/') ? undefined : String(res.body.length);
    expect(res.headers['content-length']).toBe(length);
    expect(sha256(gunzipSync(res.body))).toBe(sha256(whole));
  });

  it.each([
    ['ignoreRange', { ignoreRange: true }],
    ['changeEtag', { changeEtag: true }],
  ])('comes whole to every resume under %s', async (key, rule) => {
    await setFault({ path, ...rule });
    let previous = { etag: v.etag, lastModified: v.lastModified };
    for (const validator of ['etag', 'lastModified']) {
      // A resume that names the version the previous answer had.
      const res = await raw(path, { headers: { range: 'bytes=100-', 'if-range': previous[validator] } });
      expect(res.status).toBe(200);
      expect(res.headers['content-range']).toBe(undefined);
      expect(res.body.equals(whole)).toBe(true);
      const now = { etag: res.headers.etag, lastModified: res.headers['last-modified'] };
      if (key === 'changeEtag') {
        expect(now.etag).not.toBe(previous.etag);
        expect(now.lastModified).not.toBe(previous.lastModified);
      } else {
        expect(now).toEqual(previous);
      }
      previous = now;
    }
  });

  it('resumes cut transfers with Range to the whole file, each byte counted once', async () => {
    const first = 100_000;
    const second = 50_000;
    expect((await get('/__demo/sent', { method: 'DELETE' })).status).toBe(204);
    expect(await sent()).toBe(undefined);

    await setFault({ path, dropAfterBytes: first, times: 1 });
    const cut = await raw(path);
    expect(cut).toMatchObject({ status: 200, complete: false });
    expect(cut.headers['content-length']).toBe(String(v.size));
    expect(cut.body.length).toBe(first);
    await vi.waitFor(async () => expect(await sent()).toBe(first));

    // The resumed 206 is paced and cut as well; it still announces its own
    // full length.
    await setFault({ path, dropAfterBytes: second, bytesPerSecond: 400_000, times: 1 });
    const cutAgain = await raw(path, { headers: { range: `bytes=${first}-`, 'if-range': v.etag } });
    expect(cutAgain).toMatchObject({ status: 206, complete: false });
    expect(cutAgain.headers['content-length']).toBe(String(v.size - first));
    expect(cutAgain.body.length).toBe(second);

    // Both rules have retired: the rest comes in full.
    const rest = await raw(path, { headers: { range: `bytes=${first + second}-`, 'if-range': v.etag } });
    expect(rest).toMatchObject({ status: 206, complete: true });
    expect(Buffer.concat([cut.body, cutAgain.body, rest.body]).equals(whole)).toBe(true);
    await vi.waitFor(async () => expect(await getJson('/__demo/sent')).toEqual({ [path]: v.size }));
  });
});

describe('the files directory', () => {
  it.each([
    ['/files/local/..%2Fsecret.txt', 'an escaped ../'],
    ['/files/local/%2E%2E%2Fsecret.txt', 'an escaped ../ in full'],
    ['/files/local/..%5Csecret.txt', 'an escaped ..\\'],
    ['/files/local/%2e%2e/secret.txt', 'a ../ the URL resolves'],
    ['/files/local/..', 'the parent'],
    ['/files/local/sub%2Finner.bin', 'a file in a subfolder'],
    ['/files/local/sub', 'a subfolder'],
    ['/files/local/link-out', 'a link to a file outside'],
    ['/files/local/link-in', 'a link to a file inside'],
    ['/files/local/missing.bin', 'a missing file'],
    ['/files/local/', 'no name'],
  ])('refuses %s (%s) with 404', async (path) => {
    const res = await raw(path, { headers: { range: 'bytes=0-' } });
    expect(res.status).toBe(404);
    expect(res.body.toString()).not.toContain(SECRET);
  });

  it('must be a directory', async () => {
    await expect(startDemoApi({ port: 0, messagesFile, filesDir: join(dir, 'secret.txt') })).rejects.toThrow(
      'is not a directory',
    );
  });
});
