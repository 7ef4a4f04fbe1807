// One measured program run: a fresh work folder with its own data folders,
// the API listener on localhost:4000 and the program under its own Xvfb.
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { startApiListener } from './api-listener.mjs';
import { launchUnderXvfb } from './launch.mjs';

/**
 * Starts argv (a function of the work folder) as `name`. Returns
 * { listener, run, workDir, close(keep) }: see startApiListener (which
 * `projects` is passed to) and launchUnderXvfb. close() stops the program
 * and the listener and removes the work folder, unless keep is true (to look
 * at a failed run).
 */
export async function openSession({ name, argv, watchMaps = false, watchFrames = null, projects }) {
  const workDir = mkdtempSync(join(tmpdir(), `av-bench-${name}-`));
  const listener = await startApiListener({ messagesFile: join(workDir, 'messages.jsonl'), projects });
  const env = {
    ...process.env,
    XDG_DATA_HOME: join(workDir, 'data'),
    XDG_CACHE_HOME: join(workDir, 'cache'),
  };
  const run = launchUnderXvfb({ argv: argv(workDir), env, workDir, watchMaps, watchFrames });
  async function close(keep) {
    await run.stop();
    await listener.close();
    if (!keep) rmSync(workDir, { recursive: true, force: true });
  }
  return { listener, run, workDir, close };
}

/**
 * Runs measure(session) in a fresh session and closes it. Returns what
 * measure returned, or { error } (naming the kept work folder) when it threw.
 */
export async function inSession(options, measure) {
  const session = await openSession(options);
  let keep = false;
  try {
    return await measure(session);
  } catch (error) {
    keep = true;
    return { error: `${error.message} (kept ${session.workDir})` };
  } finally {
    await session.close(keep);
  }
}
