// The clipboard as the suites read it, in either engine: Chromium's through
// the page (its context granted clipboard access), the host's on the run's X
// display, where GTK puts what the page copies (read with xclip).
import { execFile, spawn } from 'node:child_process';
import { eventually } from './harness.mjs';

/** What the X clipboard holds as text; "" when no program offers any. */
function readX() {
  return new Promise((resolve) => {
    execFile('xclip', ['-o', '-selection', 'clipboard'], (err, stdout) => resolve(err ? '' : stdout));
  });
}

/**
 * Leaves the X clipboard holding nothing: xclip takes it with a marker, gives
 * that out once (to the read here that shows it took it) and ends, and no
 * program offers anything after it.
 */
async function clearX() {
  const marker = `clipboard cleared ${process.pid} ${Date.now()}`;
  const writer = spawn('xclip', ['-quiet', '-loops', '1', '-selection', 'clipboard', '-i'], {
    stdio: ['pipe', 'ignore', 'ignore'],
  });
  const ended = new Promise((resolve) => writer.once('exit', resolve));
  writer.stdin.end(marker);
  try {
    await eventually(async () => {
      if ((await readX()) !== marker) throw new Error('xclip has not taken the clipboard yet');
    });
    await ended;
  } finally {
    if (writer.exitCode === null && writer.signalCode === null) writer.kill();
  }
}

/**
 * The clipboard a page copies to: read() its text, clear() it.
 * @param {{ engine: string }} ctx @param {any} page
 */
export function clipboardOf(ctx, page) {
  if (ctx.engine === 'webkit') return { read: readX, clear: clearX };
  return {
    read: () => page.evaluate(() => navigator.clipboard.readText()),
    clear: () => page.evaluate(() => navigator.clipboard.writeText('')),
  };
}
