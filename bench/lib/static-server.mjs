// Serves a built page folder over plain HTTP on localhost, for a browser to
// load the same page the desktop programs load.
import { createServer } from 'node:http';
import { once } from 'node:events';
import { readFile } from 'node:fs/promises';
import { join, normalize } from 'node:path';

const MEDIA_TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css' };

function mediaType(path) {
  const dot = path.lastIndexOf('.');
  return MEDIA_TYPES[dot < 0 ? '' : path.slice(dot)] ?? 'application/octet-stream';
}

/** Serves `folder` on 127.0.0.1 and ::1 at `port`. Returns { close() }. */
export async function serveFolder(folder, port) {
  async function onRequest(req, res) {
    let path = normalize(decodeURIComponent(new URL(req.url, 'http://localhost').pathname));
    if (path === '/' || path.includes('..')) path = '/index.html';
    try {
      const body = await readFile(join(folder, path));
      res.writeHead(200, { 'Content-Type': mediaType(path), 'Cache-Control': 'no-store' });
      res.end(body);
    } catch {
      res.writeHead(404);
      res.end();
    }
  }
  const servers = [];
  for (const host of ['127.0.0.1', '::1']) {
    const server = createServer(onRequest);
    server.listen(port, host);
    await once(server, 'listening');
    servers.push(server);
  }
  return {
    async close() {
      for (const server of servers) {
        server.closeAllConnections();
        server.close();
      }
      await Promise.all(servers.map((server) => once(server, 'close')));
    },
  };
}
