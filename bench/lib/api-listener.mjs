// The local listener on localhost:4000 that the page under test talks to. It
// answers as the demo API does, notes the arrival instant of every request,
// keeps the bodies POSTed under /bench/ (the measuring pages' reports) and
// holds a GET of /bench/next until the bench gives the page its next order.
import { createServer } from 'node:http';
import { once } from 'node:events';
import { createFaultSwitch } from '../../tools/demo-api/faults.js';
import { createHandler } from '../../tools/demo-api/server.js';
import { PAGE_PORT } from './chromium-app.mjs';
import { manyProjects } from './many-projects.mjs';
import { wallClockMs } from './wall-clock.mjs';

const ORIGIN = 'http://localhost:4000';
const REPORT_PREFIX = '/bench/';
const CHROMIUM_PAGE_ORIGIN = `http://localhost:${PAGE_PORT}`;
const NEXT_ORDER = '/bench/next';

// Every project list the page asks for, answered with `count` projects (at
// most one page of them) through the demo API's fault switch; none without a
// count.
function projectList(count) {
  if (!count) return undefined;
  const faults = createFaultSwitch();
  const items = manyProjects(ORIGIN, count);
  faults.add({ path: '/projects', json: { items, total: count, page: 1, pageSize: count } });
  return faults;
}

/**
 * Starts listening on 127.0.0.1 and ::1, port 4000. Returns
 * { requests, reports, waitFor(predicate, timeoutMs), order(value), close() }.
 * `requests` holds { atMs, method, url, answered } in arrival order; `reports`
 * maps a /bench/ path to its latest body text. `waitFor` resolves once
 * predicate(listener) holds and rejects after timeoutMs. `order` answers the
 * page's pending (or next) GET of /bench/next with value as JSON. With
 * `projects`, the page's project list (all categories) holds that many
 * projects, from manyProjects.
 */
export async function startApiListener({ messagesFile, projects }) {
  const demoApi = createHandler({ origin: ORIGIN, messagesFile, faults: projectList(projects) });
  // The demo API admits the app's origin; Chromium --app reads the page from
  // the benches' own static server (chromium-app.mjs).
  demoApi.allowOrigin(CHROMIUM_PAGE_ORIGIN);
  const waiters = new Set();
  const listener = {
    requests: [],
    reports: new Map(),
    waitFor,
    order,
    close,
  };
  const pendingOrders = [];
  const heldAsks = [];

  function answerAsk(res, value) {
    res.writeHead(200, { 'Access-Control-Allow-Origin': '*', 'Content-Type': 'application/json' });
    res.end(JSON.stringify(value));
  }

  function order(value) {
    const ask = heldAsks.shift();
    if (ask) answerAsk(ask, value);
    else pendingOrders.push(value);
  }

  function wake() {
    for (const waiter of [...waiters]) waiter();
  }

  function onRequest(req, res) {
    const request = { atMs: wallClockMs(), method: req.method, url: req.url, answered: false };
    listener.requests.push(request);
    if (req.url.startsWith(REPORT_PREFIX) && req.method === 'POST') {
      const chunks = [];
      req.on('data', (chunk) => chunks.push(chunk));
      req.on('end', () => {
        listener.reports.set(req.url, Buffer.concat(chunks).toString('utf8'));
        res.writeHead(204, { 'Access-Control-Allow-Origin': '*' });
        res.end();
        wake();
      });
      return;
    }
    if (req.url === NEXT_ORDER && req.method === 'GET') {
      if (pendingOrders.length > 0) answerAsk(res, pendingOrders.shift());
      else heldAsks.push(res);
      return;
    }
    demoApi(req, res);
    res.on('finish', () => {
      request.answered = true;
      wake();
    });
    wake();
  }

  const servers = [];
  for (const host of ['127.0.0.1', '::1']) {
    const server = createServer(onRequest);
    server.listen(4000, host);
    await once(server, 'listening');
    servers.push(server);
  }

  function waitFor(predicate, timeoutMs) {
    return new Promise((resolve, reject) => {
      const check = () => {
        if (!predicate(listener)) return;
        waiters.delete(check);
        clearTimeout(timer);
        resolve();
      };
      const timer = setTimeout(() => {
        waiters.delete(check);
        reject(new Error(`nothing arrived that was waited for within ${timeoutMs} ms`));
      }, timeoutMs);
      waiters.add(check);
      check();
    });
  }

  async function close() {
    for (const server of servers) {
      server.closeAllConnections();
      server.close();
    }
    await Promise.all(servers.map((server) => once(server, 'close')));
  }

  return listener;
}
