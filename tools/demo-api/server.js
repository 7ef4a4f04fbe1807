// The demo portfolio API: every endpoint the page reads under /api/v1, the
// files under /files/, /health, POST /messages and (when enabled) the fault
// switch under /__demo/faults. Node's http module only.
import { createServer } from 'node:http';
import { buildFixtures, coverTitles } from './fixtures.js';
import { buildMedia } from './media.js';
import { createFaultSwitch } from './faults.js';
import { storeMessage, validateMessage } from './messages.js';

const API = '/api/v1';
const MAX_BODY = 64 * 1024;
// Browser pages that may read the API: the desktop app's own origin and the
// dev server's. Others (a test's static server) are added by whoever starts
// the API. Any other web page gets no CORS header, so a site the user
// happens to visit cannot read the API or post to it.
export const DEFAULT_ALLOWED_ORIGINS = ['app://localhost', 'http://localhost:1420', 'http://127.0.0.1:1420'];
const PREFLIGHT = {
  'Access-Control-Allow-Methods': 'GET, POST, OPTIONS',
  'Access-Control-Allow-Headers': 'Content-Type, Accept',
  'Access-Control-Max-Age': '600',
};

function corsHeaders(req, allowedOrigins) {
  const origin = req.headers.origin;
  if (origin === undefined || !allowedOrigins.has(origin)) return { Vary: 'Origin' };
  return { 'Access-Control-Allow-Origin': origin, Vary: 'Origin' };
}

function send(res, status, body, headers = {}) {
  res.writeHead(status, { ...res.cors, 'Cache-Control': 'no-store', ...headers });
  res.end(body);
}

function sendJson(res, status, value) {
  send(res, status, JSON.stringify(value), { 'Content-Type': 'application/json; charset=utf-8' });
}

// The names this server answers to. A page on some other name that resolves
// to 127.0.0.1 (DNS rebinding) sends its own name as Host and is refused.
function hostAllowed(host, port) {
  return ['localhost', '127.0.0.1', '[::1]'].some((name) => host === `${name}:${port}`);
}

function isJson(req) {
  const type = (req.headers['content-type'] ?? '').split(';')[0].trim().toLowerCase();
  return type === 'application/json';
}

function readBody(req) {
  return new Promise((resolve, reject) => {
    const chunks = [];
    let size = 0;
    // An oversized body is drained, not cut off, so the client still reads
    // the 413 answer.
    req.on('data', (chunk) => {
      size += chunk.length;
      if (size <= MAX_BODY) chunks.push(chunk);
    });
    req.on('end', () => {
      if (size > MAX_BODY) reject(Object.assign(new Error('body too large'), { status: 413 }));
      else resolve(Buffer.concat(chunks).toString('utf8'));
    });
    req.on('error', reject);
  });
}

function paged(items, url) {
  const size = Math.min(Math.max(parseInt(url.searchParams.get('pageSize') ?? '20', 10) || 20, 1), 100);
  const page = Math.max(parseInt(url.searchParams.get('page') ?? '1', 10) || 1, 1);
  return { items: items.slice((page - 1) * size, page * size), total: items.length, page, pageSize: size };
}

/**
 * Creates the request handler. Options: origin (for absolute media links; its
 * port is the one the Host header must name), messagesFile (JSON-lines path),
 * faults (a fault switch, or undefined to disable /__demo/faults),
 * allowedOrigins (browser origins that may read the API; default
 * DEFAULT_ALLOWED_ORIGINS). The handler's allowOrigin(origin) adds one later.
 */
export function createHandler({ origin, messagesFile, faults, allowedOrigins = DEFAULT_ALLOWED_ORIGINS }) {
  const port = new URL(origin).port || '80';
  const origins = new Set(allowedOrigins);
  const media = buildMedia(coverTitles());
  const data = buildFixtures({ origin, media });

  const routes = {
    '/profile': () => data.profile,
    '/categories': () => data.categories,
    '/projects': (url) => {
      const slug = url.searchParams.get('category');
      const items = slug ? data.projectSummaries.filter((p) => p.category?.slug === slug) : data.projectSummaries;
      return paged(items, url);
    },
    '/releases': (url) => paged(data.releases, url),
    '/skills': () => data.skills,
    '/experience': () => data.experience,
    '/education': () => data.education,
    '/services': () => data.services,
    '/health': () => ({ status: 'ok' }),
  };

  async function answerApi(req, res, url) {
    const path = url.pathname.slice(API.length);
    if (path === '/messages') {
      if (req.method !== 'POST') return sendJson(res, 405, { message: 'Method not allowed' });
      // JSON only: a plain form or a text/plain post from another site is
      // refused, and a JSON post from a page needs the CORS preflight.
      if (!isJson(req)) return sendJson(res, 415, { message: 'Content-Type must be application/json' });
      let msg;
      try {
        msg = JSON.parse(await readBody(req));
      } catch (err) {
        if (err.status === 413) return sendJson(res, 413, { message: 'Message too large' });
        return sendJson(res, 422, { message: ['body must be valid JSON'] });
      }
      const problems = validateMessage(msg);
      if (problems.length) return sendJson(res, 422, { message: problems });
      const record = await storeMessage(messagesFile, msg);
      return sendJson(res, 201, { status: 'received', receivedAt: record.receivedAt });
    }
    if (req.method !== 'GET' && req.method !== 'HEAD') return sendJson(res, 405, { message: 'Method not allowed' });
    const route = routes[path];
    if (route) return sendJson(res, 200, route(url));
    const slug = /^\/projects\/([^/]+)$/.exec(path)?.[1];
    if (slug !== undefined) {
      let decoded;
      try {
        decoded = decodeURIComponent(slug);
      } catch {
        return sendJson(res, 400, { message: 'Malformed project slug' });
      }
      const detail = data.projectDetail(decoded);
      return detail ? sendJson(res, 200, detail) : sendJson(res, 404, { message: 'Project not found' });
    }
    return sendJson(res, 404, { message: 'Not found' });
  }

  // Sends a file's bytes: at once, or paced and possibly cut short by a
  // fault rule ({ bytesPerSecond?, dropAfterBytes? }), with the full length
  // announced either way, as a server that fails mid-transfer would.
  function streamFile(res, data, rule) {
    const limit = Math.min(rule.dropAfterBytes ?? data.length, data.length);
    const rate = rule.bytesPerSecond ?? 0;
    const chunk = rate > 0 ? Math.max(1, Math.floor(rate / 20)) : Math.max(1, limit);
    let sent = 0;
    const next = () => {
      if (res.destroyed) return;
      if (sent >= limit && limit < data.length) {
        res.flushHeaders(); // dropAfterBytes 0: headers only
        return void setTimeout(() => res.destroy(), 50);
      }
      if (sent >= limit) return void res.end();
      const part = data.subarray(sent, Math.min(sent + chunk, limit));
      sent += part.length;
      if (sent >= limit && limit < data.length) {
        // Closed only once the headers and these bytes have gone out.
        return void res.write(part, () => setTimeout(() => res.destroy(), 50));
      }
      res.write(part);
      if (rate > 0) setTimeout(next, 50);
      else setImmediate(next);
    };
    next();
  }

  function answerFile(req, res, url, rule) {
    let name;
    try {
      name = decodeURIComponent(url.pathname.slice('/files/'.length));
    } catch {
      name = '';
    }
    const file = media.get(name);
    if (!file) return sendJson(res, 404, { message: 'File not found' });
    const headers = { 'Content-Type': file.type, 'Content-Length': String(file.size) };
    if (file.downloadName) headers['Content-Disposition'] = `attachment; filename="${file.downloadName}"`;
    if (rule && req.method !== 'HEAD') {
      res.writeHead(200, { ...res.cors, 'Cache-Control': 'no-store', ...headers });
      return streamFile(res, file.data, rule);
    }
    send(res, 200, req.method === 'HEAD' ? undefined : file.data, headers);
  }

  async function answerFaults(req, res) {
    if (req.method === 'DELETE') {
      faults.clear();
      return send(res, 204);
    }
    if (req.method === 'GET') return sendJson(res, 200, faults.list());
    if (req.method !== 'POST') return sendJson(res, 405, { message: 'Method not allowed' });
    try {
      const body = await readBody(req);
      faults.add(JSON.parse(body));
    } catch (err) {
      return sendJson(res, 400, { message: String(err.message) });
    }
    return send(res, 204);
  }

  async function applyFault(rule, req, res) {
    if (rule.delayMs) await new Promise((resolve) => setTimeout(resolve, rule.delayMs));
    if (rule.drop) return void req.socket.destroy();
    if (rule.bytesPerSecond !== undefined || rule.dropAfterBytes !== undefined) return false; // paced file
    if (rule.json === undefined && rule.body === undefined) return false; // status or delay only
    const status = rule.status ?? 200;
    if (rule.json !== undefined) {
      send(res, status, JSON.stringify(rule.json), {
        'Content-Type': rule.contentType ?? 'application/json; charset=utf-8',
      });
    } else {
      send(res, status, String(rule.body), { 'Content-Type': rule.contentType ?? 'text/html; charset=utf-8' });
    }
    return true;
  }

  async function handle(req, res) {
    res.cors = corsHeaders(req, origins);
    try {
      if (!hostAllowed(req.headers.host, port)) {
        return sendJson(res, 421, { message: `Unknown host; use localhost:${port}` });
      }
      const url = new URL(req.url, 'http://localhost');
      if (faults && url.pathname === '/__demo/faults') return await answerFaults(req, res);
      if (req.method === 'OPTIONS') return send(res, 204, undefined, PREFLIGHT);

      const rule = faults?.take(req.method, url);
      if (rule) {
        const answered = await applyFault(rule, req, res);
        if (answered !== false) return;
        if (rule.status !== undefined) return sendJson(res, rule.status, { message: `Injected status ${rule.status}` });
      }

      if (url.pathname === '/health') return sendJson(res, 200, { status: 'ok' });
      if (url.pathname.startsWith(API + '/')) return await answerApi(req, res, url);
      const pace = rule && (rule.bytesPerSecond !== undefined || rule.dropAfterBytes !== undefined) ? rule : undefined;
      if (url.pathname.startsWith('/files/')) return answerFile(req, res, url, pace);
      return sendJson(res, 404, { message: 'Not found' });
    } catch {
      if (!res.headersSent) sendJson(res, 500, { message: 'Internal error' });
      else res.destroy();
    }
  }
  handle.allowOrigin = (extra) => origins.add(extra);
  return handle;
}

function listen(server, port, host) {
  return new Promise((resolve, reject) => {
    const onError = (err) => {
      server.off('listening', onListening);
      reject(err);
    };
    const onListening = () => {
      server.off('error', onError);
      resolve(server.address().port);
    };
    server.once('error', onError);
    server.once('listening', onListening);
    server.listen(port, host);
  });
}

/**
 * Starts the demo API on the loopback interface (IPv4, and IPv6 when there is
 * one). Resolves with { port, origin, faults, close() }. Rejects with the
 * listen error (EADDRINUSE when the port is taken).
 *
 * @param {{ port?: number, messagesFile?: string, enableFaults?: boolean, allowedOrigins?: string[] }} [options]
 */
export async function startDemoApi({ port = 4000, messagesFile, enableFaults = false, allowedOrigins } = {}) {
  const faults = enableFaults ? createFaultSwitch() : undefined;
  // The absolute media links need the origin before the port is known when
  // port 0 is asked for, so the handler is built after the first listen.
  let handler = null;
  const onRequest = (req, res) => handler(req, res);
  const v4 = createServer(onRequest);
  const actualPort = await listen(v4, port, '127.0.0.1');
  const origin = `http://localhost:${actualPort}`;
  handler = createHandler({ origin, messagesFile, faults, allowedOrigins });
  const servers = [v4];
  const v6 = createServer(onRequest);
  try {
    await listen(v6, actualPort, '::1');
    servers.push(v6);
  } catch {
    // No IPv6 loopback here; IPv4 alone serves "localhost".
  }
  return {
    port: actualPort,
    origin,
    faults,
    /** Lets pages on `extra` (an origin such as http://127.0.0.1:5173) read the API. */
    allowOrigin: (extra) => handler.allowOrigin(extra),
    close: () =>
      Promise.all(
        servers.map(
          (s) =>
            new Promise((resolve) => {
              s.close(() => resolve());
              s.closeAllConnections();
            }),
        ),
      ),
  };
}
