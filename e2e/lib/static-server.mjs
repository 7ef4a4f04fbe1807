// Serves a built page folder the way the desktop host does, for the browser
// tests and the benchmarks' browser: the host's Content-Security-Policy on
// HTML, read from the file the build writes beside the page bundle
// (build/<tree>/page-policy.txt), and index.html for any path that names no
// file. Nothing is cached, so a rebuilt page is always the one served.
import { createServer } from 'node:http';
import { once } from 'node:events';
import { readFile, readdir } from 'node:fs/promises';
import { extname, join, normalize, sep } from 'node:path';

const TYPES = {
  '.html': 'text/html',
  '.js': 'text/javascript',
  '.css': 'text/css',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
};

async function listFiles(root, dir = root) {
  const out = [];
  for (const entry of await readdir(dir, { withFileTypes: true })) {
    const full = join(dir, entry.name);
    if (entry.isDirectory()) out.push(...(await listFiles(root, full)));
    else out.push(full);
  }
  return out;
}

/** @returns {import('node:net').AddressInfo} the address a listening server took */
const addressOf = (server) => /** @type {import('node:net').AddressInfo} */ (server.address());

/** The policy text the build wrote to `file`. */
export async function readPolicy(file) {
  let text;
  try {
    text = await readFile(file, 'utf8');
  } catch (err) {
    throw new Error(`no page policy at ${file} (${err.code}): build the page with its policy first`);
  }
  return text.trim();
}

/**
 * Starts the server for the page folder `root` with the policy in
 * `policyFile`, on `port` (0 picks a free one) of each address in `hosts`.
 * Resolves with { url, policy, close() }; url names the first address.
 */
export async function startStaticServer(root, { policyFile, port = 0, hosts = ['127.0.0.1'] }) {
  const policy = await readPolicy(policyFile);
  const files = new Map();
  for (const full of await listFiles(root)) {
    files.set(
      '/' +
        full
          .slice(root.length + 1)
          .split(sep)
          .join('/'),
      await readFile(full),
    );
  }

  const onRequest = (req, res) => {
    let path;
    try {
      path = normalize(decodeURIComponent(new URL(req.url, 'http://x').pathname)).replace(/\/+$/, '');
    } catch {
      path = '';
    }
    const found = files.has(path) ? path : files.has(path + '.html') ? path + '.html' : '/index.html';
    const headers = {
      'Content-Type': TYPES[extname(found)] ?? 'application/octet-stream',
      'Cache-Control': 'no-store',
    };
    if (found.endsWith('.html')) headers['Content-Security-Policy'] = policy;
    res.writeHead(200, headers);
    res.end(files.get(found));
  };

  const servers = [];
  for (const host of hosts) {
    const server = createServer(onRequest);
    // The first address may pick the port; the others take the same one.
    server.listen(servers.length ? addressOf(servers[0]).port : port, host);
    await Promise.race([once(server, 'listening'), once(server, 'error').then(([err]) => Promise.reject(err))]);
    servers.push(server);
  }
  const first = addressOf(servers[0]);
  const authority = first.family === 'IPv6' ? `[${first.address}]` : first.address;
  return {
    url: `http://${authority}:${first.port}/`,
    policy,
    close: async () => {
      for (const server of servers) {
        server.closeAllConnections();
        server.close();
      }
      await Promise.all(servers.map((server) => once(server, 'close')));
    },
  };
}
