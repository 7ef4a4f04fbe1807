// The demo API as the suites use it: started on port 4000 (the page's
// built-in base and the policy name that port) with the fault switch on.
import { createConnection } from 'node:net';
import { startDemoApi } from '../../tools/demo-api/server.js';

export const API_PORT = 4000;

/** Whether something already accepts connections on localhost:port. */
export function portTaken(port) {
  return new Promise((resolve) => {
    const socket = createConnection({ port, host: '127.0.0.1' });
    socket.once('connect', () => {
      socket.destroy();
      resolve(true);
    });
    socket.once('error', () => resolve(false));
  });
}

/**
 * Starts the API; resolves with { origin, base, messagesFile, close } and the
 * fault switch's means (tools/demo-api/README.md): fault, clearFaults,
 * setFaultsAside, release, holds, requests, clearRequests.
 */
export async function startApi(messagesFile) {
  const api = await startDemoApi({ port: API_PORT, messagesFile, enableFaults: true });
  return {
    origin: api.origin,
    base: `${api.origin}/api/v1`,
    messagesFile,
    /** Adds fault rules (see tools/demo-api/README.md). */
    fault: (rules) => api.faults.add(rules),
    /** Removes every rule, and lets every answer still held go. */
    clearFaults: () => api.faults.clear(),
    /** Takes the rules out, holds as they are; returns what puts them back. */
    setFaultsAside: () => api.faults.setAside(),
    /** Lets the answers held under `name` go, and those that come later pass. */
    release: (name) => api.faults.release(name),
    /** Each hold by name: { released, held (waiting now), answered (gone out) }. */
    holds: () => api.faults.holds(),
    /** The requests the API received since clearRequests(), oldest first: { method, path }. */
    requests: () => api.faults.requests(),
    clearRequests: () => api.faults.clearRequests(),
    /** Lets pages on another origin (the suites' static server) read the API. */
    allowOrigin: (origin) => api.allowOrigin(origin),
    close: () => api.close(),
  };
}
