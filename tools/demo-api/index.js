// `node tools/demo-api [--port N] [--messages-file PATH] [--faults] [--files-dir DIR]`
// Environment: PORT, DEMO_MESSAGES_FILE, DEMO_API_FAULTS=1, DEMO_FILES_DIR.
// The fault switch is for tests only and stays off unless asked for.
import { fileURLToPath } from 'node:url';
import { resolve } from 'node:path';
import { parseArgs } from 'node:util';
import { startDemoApi } from './server.js';

const { values } = parseArgs({
  options: {
    port: { type: 'string' },
    'messages-file': { type: 'string' },
    faults: { type: 'boolean', default: false },
    'files-dir': { type: 'string' },
  },
});

const repoRoot = fileURLToPath(new URL('../..', import.meta.url));
const port = Number(values.port ?? process.env.PORT ?? 4000);
const messagesFile = resolve(
  values['messages-file'] ?? process.env.DEMO_MESSAGES_FILE ?? resolve(repoRoot, 'build/demo-api/messages.jsonl'),
);
const enableFaults = values.faults || process.env.DEMO_API_FAULTS === '1';
const filesDirOption = values['files-dir'] ?? process.env.DEMO_FILES_DIR;
const filesDir = filesDirOption ? resolve(filesDirOption) : undefined;

if (!Number.isInteger(port) || port < 0 || port > 65535) {
  console.error(`demo-api: invalid port ${values.port ?? process.env.PORT}`);
  process.exit(2);
}

try {
  const api = await startDemoApi({ port, messagesFile, enableFaults, filesDir });
  const extras = [enableFaults ? ', fault switch on' : '', filesDir ? `, ${filesDir} under /files/local/` : ''];
  console.log(`demo-api: listening on ${api.origin}/api/v1 (messages -> ${messagesFile}${extras.join('')})`);
  const stop = () => api.close().then(() => process.exit(0));
  process.on('SIGINT', stop);
  process.on('SIGTERM', stop);
} catch (err) {
  const reason = err.code === 'EADDRINUSE' ? `port ${port} is already in use` : err.message;
  console.error(`demo-api: cannot start: ${reason}`);
  process.exit(1);
}
