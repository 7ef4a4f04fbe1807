// The demo portfolio API: every endpoint the page reads under /api/v1, the
// files under /files/, /health, POST /messages and (when enabled) the fault
// switch under /__demo/faults, with its holds under /__demo/holds, its request
// log under /__demo/requests and its byte counter under /__demo/sent.
// Node's own modules only.
import { stat } from 'node:fs/promises';
import { createServer } from 'node:http';
import { resolve } from 'node:path';
import { buildFixtures, coverTitles } from './fixtures.js';
import { buildMedia } from './media.js';
import { createFaultSwitch, FILE_FAULT_KEYS } from './faults.js';
import { createFileAnswerer } from './files.js';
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
 * faults (a fault switch, or undefined to disable everything under
 * /__demo/), allowedOrigins (browser origins that may read the API;
 * default DEFAULT_ALLOWED_ORIGINS), filesDir (an absolute directory whose
 * files are served under /files/local/, or undefined). The handler's
 * allowOrigin(origin) adds an origin later.
 *
 * @param {{ origin: string, messagesFile: string, faults?: ReturnType<typeof createFaultSwitch>,
 *   allowedOrigins?: string[], filesDir?: string }} options
 */
export function createHandler({ origin, messagesFile, faults, allowedOrigins = DEFAULT_ALLOWED_ORIGINS, filesDir }) {
  const port = new URL(origin).port || '80';
  const origins = new Set(allowedOrigins);
  const media = buildMedia(coverTitles());
  const data = buildFixtures({ origin, media });
  // Body bytes of files the sockets took, per path; kept only for tests, so
  // only while the fault switch is on.
  const sent = faults ? new Map() : undefined;
  const answerFile = createFileAnswerer({ media, filesDir, sent });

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

  async function answerHolds(req, res) {
    if (req.method === 'GET') return sendJson(res, 200, faults.holds());
    if (req.method !== 'POST') return sendJson(res, 405, { message: 'Method not allowed' });
    try {
      const { release } = JSON.parse(await readBody(req)) ?? {};
      if (typeof release !== 'string') throw new Error('send {"release": "<name of a hold>"}');
      faults.release(release);
    } catch (err) {
      return sendJson(res, 400, { message: String(err.message) });
    }
    return send(res, 204);
  }

  function answerRequests(req, res) {
    if (req.method === 'DELETE') {
      faults.clearRequests();
      return send(res, 204);
    }
    if (req.method !== 'GET') return sendJson(res, 405, { message: 'Method not allowed' });
    return sendJson(res, 200, faults.requests());
  }

  function answerSent(req, res) {
    if (req.method === 'DELETE') {
      sent.clear();
      return send(res, 204);
    }
    if (req.method !== 'GET') return sendJson(res, 405, { message: 'Method not allowed' });
    return sendJson(res, 200, Object.fromEntries(sent));
  }

  async function applyFault(rule, req, res) {
    if (rule.delayMs) await new Promise((resolve) => setTimeout(resolve, rule.delayMs));
    if (rule.drop) return void req.socket.destroy();
    if (rule.redirectTo !== undefined) {
      // Location goes out exactly as given, however odd, so tests can offer
      // the client other schemes and hosts.
      send(res, rule.status ?? 302, undefined, { Location: rule.redirectTo, 'Content-Length': '0' });
      return true;
    }
    if (FILE_FAULT_KEYS.some((key) => rule[key] !== undefined)) return false; // served by answerFile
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
      if (faults && url.pathname === '/__demo/sent') return answerSent(req, res);
      if (faults && url.pathname === '/__demo/holds') return await answerHolds(req, res);
      if (faults && url.pathname === '/__demo/requests') return answerRequests(req, res);
      faults?.noteRequest(req.method, url);
      if (req.method === 'OPTIONS') return send(res, 204, undefined, PREFLIGHT);

      const rule = faults?.take(req.method, url);
      if (rule) {
        // Nobody is left to answer when the client went away while held.
        if (rule.hold !== undefined && !(await faults.wait(rule.hold, res))) return;
        const answered = await applyFault(rule, req, res);
        if (answered !== false) return;
        if (rule.status !== undefined) return sendJson(res, rule.status, { message: `Injected status ${rule.status}` });
      }

      if (url.pathname === '/health') return sendJson(res, 200, { status: 'ok' });
      if (url.pathname.startsWith(API + '/')) return await answerApi(req, res, url);
      if (url.pathname.startsWith('/files/')) return await answerFile(req, res, url, rule);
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
 * listen error (EADDRINUSE when the port is taken), or when filesDir is not a
 * directory.
 *
 * @param {{ port?: number, messagesFile?: string, enableFaults?: boolean, allowedOrigins?: string[],
 *   filesDir?: string }} [options]
 */
export async function startDemoApi({ port = 4000, messagesFile, enableFaults = false, allowedOrigins, filesDir } = {}) {
  const faults = enableFaults ? createFaultSwitch() : undefined;
  if (filesDir !== undefined) {
    // Checked before listening: a mistyped directory fails the start rather
    // than every download.
    filesDir = resolve(filesDir);
    if (!(await stat(filesDir)).isDirectory()) throw new Error(`${filesDir} is not a directory`);
  }
  // The absolute media links need the origin before the port is known when
  // port 0 is asked for, so the handler is built after the first listen.
  let handler = null;
  const onRequest = (req, res) => handler(req, res);
  const v4 = createServer(onRequest);
  const actualPort = await listen(v4, port, '127.0.0.1');
  const origin = `http://localhost:${actualPort}`;
  handler = createHandler({ origin, messagesFile, faults, allowedOrigins, filesDir });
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
