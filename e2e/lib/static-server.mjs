// Serves a built page folder the way the desktop host does: the same
// Content-Security-Policy on HTML (with the hash of every script), and
// index.html for any path that names no file.
import { createHash } from 'node:crypto';
import { createServer } from 'node:http';
import { readFile, readdir } from 'node:fs/promises';
import { extname, join, normalize, sep } from 'node:path';

const TYPES = {
  '.html': 'text/html',
  '.js': 'text/javascript',
  '.css': 'text/css',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
};

/** The host's policy text with the given script sources added to script-src. */
export function contentSecurityPolicy(scriptHashes) {
  const api = 'http://localhost:4000 https://arinvesk.dev https://*.arinvesk.dev';
  return [
    "default-src 'self'",
    `script-src 'self' ${scriptHashes.join(' ')}`,
    "style-src 'self' 'unsafe-inline'",
    "font-src 'self' data:",
    `img-src 'self' data: blob: ${api}`,
    `connect-src 'self' ${api}`,
  ].join('; ');
}

async function listFiles(root, dir = root) {
  const out = [];
  for (const entry of await readdir(dir, { withFileTypes: true })) {
    const full = join(dir, entry.name);
    if (entry.isDirectory()) out.push(...(await listFiles(root, full)));
    else out.push(full);
  }
  return out;
}

/** Starts the server on 127.0.0.1 (port 0 picks a free one). Resolves with { url, close() }. */
export async function startStaticServer(root, port = 0) {
  const files = new Map();
  for (const full of await listFiles(root)) {
    files.set('/' + full.slice(root.length + 1).split(sep).join('/'), await readFile(full));
  }
  const hashes = [...files]
    .filter(([path]) => path.endsWith('.js'))
    .map(([, data]) => `'sha256-${createHash('sha256').update(data).digest('base64')}'`);
  const policy = contentSecurityPolicy(hashes);

  const server = createServer((req, res) => {
    let path;
    try {
      path = normalize(decodeURIComponent(new URL(req.url, 'http://x').pathname)).replace(/\/+$/, '');
    } catch {
      path = '';
    }
    const found = files.has(path) ? path : files.has(path + '.html') ? path + '.html' : '/index.html';
    const headers = { 'Content-Type': TYPES[extname(found)] ?? 'application/octet-stream' };
    if (found.endsWith('.html')) headers['Content-Security-Policy'] = policy;
    res.writeHead(200, headers);
    res.end(files.get(found));
  });
  await new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', resolve);
  });
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    policy,
    close: () =>
      new Promise((resolve) => {
        server.close(() => resolve());
        server.closeAllConnections();
      }),
  };
}
