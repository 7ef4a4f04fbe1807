// `npm run dev`: the page with hot reload on http://localhost:1420/ against
// the demo API on localhost:4000. Starts the API unless one already answers
// there, and stops what it started when the page server ends.
import { spawn } from 'node:child_process';
import { createConnection } from 'node:net';
import { fileURLToPath } from 'node:url';
import { resolve } from 'node:path';
import { startDemoApi } from './server.js';

const PORT = 4000;
const root = fileURLToPath(new URL('../..', import.meta.url));

const taken = await new Promise((done) => {
  const socket = createConnection({ port: PORT, host: '127.0.0.1' });
  socket.once('connect', () => {
    socket.destroy();
    done(true);
  });
  socket.once('error', () => done(false));
});

let api;
if (taken) {
  console.log(`dev: something already listens on localhost:${PORT}; using it as the API`);
} else {
  api = await startDemoApi({ port: PORT, messagesFile: resolve(root, 'build/demo-api/messages.jsonl') });
  console.log(`dev: demo API on ${api.origin}/api/v1`);
}

const vite = spawn('npx', ['vite', ...process.argv.slice(2)], {
  cwd: root,
  stdio: 'inherit',
  env: { ...process.env, PAGE_API_BASE: `http://localhost:${PORT}/api/v1` },
});
const stop = (signal) => vite.kill(signal);
process.on('SIGINT', () => stop('SIGINT'));
process.on('SIGTERM', () => stop('SIGTERM'));
vite.on('exit', async (code) => {
  await api?.close();
  process.exit(code ?? 0);
});
