// The real host for the browser suites: WebKitWebDriver (Debian's
// webkit2gtk-driver) starts it with --automation for each session, each in a
// profile of its own, under the display and session bus the run was given.
import { spawn } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { readFile } from 'node:fs/promises';
import { createServer } from 'node:net';
import { fileURLToPath } from 'node:url';
import { eventually } from './harness.mjs';
import { HostPage } from './host-page.mjs';
import { newSession } from './webdriver.mjs';

const LAUNCH = fileURLToPath(new URL('./host-launch', import.meta.url));
/** Starting a host under load can take long; the bound only keeps a broken start from hanging. */
const START_WAIT_MS = 180_000;

function freePort() {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = /** @type {import('node:net').AddressInfo} */ (server.address());
      server.close(() => resolve(port));
    });
  });
}

/** Starts WebKitWebDriver on a free loopback port; resolves with { base, close }. */
export async function startDriver() {
  const port = await freePort();
  const driver = spawn('WebKitWebDriver', [`--port=${port}`, '--host=local'], {
    stdio: ['ignore', 'ignore', 'inherit'],
  });
  const exited = new Promise((resolve) => driver.once('exit', resolve));
  const base = `http://127.0.0.1:${port}`;
  await eventually(
    async () => {
      if (driver.exitCode !== null) throw new Error(`WebKitWebDriver ended (${driver.exitCode})`);
      const status = await (await fetch(`${base}/status`)).json();
      if (!status.value?.ready) throw new Error('WebKitWebDriver is not ready');
    },
    { giveUpMs: START_WAIT_MS },
  );
  return {
    base,
    close: async () => {
      driver.kill('SIGTERM');
      await exited;
    },
  };
}

/** Whether `pid` still runs: an ended process that its parent has not yet reaped does not. */
const alive = (pid) => {
  try {
    const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
    return stat.slice(stat.lastIndexOf(')') + 2, stat.lastIndexOf(')') + 3) !== 'Z';
  } catch {
    return false;
  }
};

/**
 * Starts `host` in `profile` through a new session of a driver of its own;
 * resolves with its page. page.context().close() ends the host and waits
 * until it has ended, so that the same profile can start again. URLs the host hands to its
 * launcher are appended to `launchLog`, one JSON array per line.
 */
export async function launchHost(host, { profile, launchLog, colorScheme = 'light' }) {
  // A driver holds one session: each host gets its own.
  const driver = await startDriver();
  const session = await newSession(driver.base, {
    'webkitgtk:browserOptions': { binary: LAUNCH, args: [host, profile, launchLog, colorScheme] },
  }).catch(async (err) => {
    await driver.close();
    throw err;
  });
  const pid = Number(await readFile(`${profile}/host.pid`, 'utf8'));
  let closed;
  const close = () => {
    closed ??= (async () => {
      // Closed as a desktop session's end closes it: the page settles and its
      // storage reaches the disk before the host ends. (The driver's own end
      // of a session does not wait for that.)
      if (alive(pid)) process.kill(pid, 'SIGTERM');
      await eventually(
        () => {
          if (alive(pid)) throw new Error(`host ${pid} still runs after SIGTERM`);
        },
        { giveUpMs: START_WAIT_MS },
      );
      await session.delete().catch(() => {});
      await driver.close();
      const bus = Number(await readFile(`${profile}/bus.pid`, 'utf8'));
      if (alive(bus)) process.kill(bus, 'SIGTERM');
    })();
    return closed;
  };
  return new HostPage(session, { pid, close, launches: async () => readFile(launchLog, 'utf8').catch(() => '') });
}
