// Runs one program under its own Xvfb (xvfb-run -a) and session bus, noting
// the instant of its exec, and stops it and everything it started.
import { spawn } from 'node:child_process';
import { openSync, readFileSync, closeSync } from 'node:fs';
import { once } from 'node:events';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';

const EXEC_STAMPED = fileURLToPath(new URL('./exec-stamped', import.meta.url));
const WATCH_MAPS = fileURLToPath(new URL('./watch-maps', import.meta.url));
const WATCH_FRAMES = fileURLToPath(new URL('./watch-frames', import.meta.url));
// -noreset: a server that resets when its last client leaves drops the
// connections that arrive meanwhile, as a program starts beside short probes.
const SCREEN = '-screen 0 1920x1080x24 -nolisten tcp -noreset';

import { sleep } from './stats.mjs';

/**
 * Starts argv under xvfb-run and a private session bus with the given
 * environment; the program's output goes to <workDir>/output.log. Returns { started, stop, mapsMs, framesText }: `started`
 * resolves to { pid, execAtMs } (the program's pid and the wall-clock instant
 * of its exec) and `stop()` ends the program, its helpers and its X server.
 * With watchMaps, `mapsMs()` lists the wall-clock instants at which top-level
 * windows were mapped so far. With watchFrames (the path of the frame_watch
 * executable), `framesText()` is what it has noted so far of the frames on the
 * screen (see bench/lib/presented.mjs).
 */
export function launchUnderXvfb({ argv, env, workDir, watchMaps = false, watchFrames = null }) {
  const stampFile = join(workDir, 'exec.stamp');
  const mapsFile = join(workDir, 'maps.txt');
  const framesFile = join(workDir, 'frames.txt');
  const log = openSync(join(workDir, 'output.log'), 'a');
  const watcher = [
    ...(watchMaps ? [WATCH_MAPS, mapsFile] : []),
    ...(watchFrames ? [WATCH_FRAMES, watchFrames, framesFile] : []),
  ];
  // A session bus of its own, which ends with it: without one, GLib would
  // start a bus for the program that outlives the run.
  const session = ['dbus-run-session', '--', 'xvfb-run', '-a', '-s', SCREEN];
  const child = spawn(session[0], [...session.slice(1), ...watcher, EXEC_STAMPED, stampFile, ...argv], {
    env,
    detached: true, // its own process group, so that stop() can end all of it
    stdio: ['ignore', log, log],
  });
  closeSync(log);
  const exited = once(child, 'exit');
  let appPid = null;

  async function readStamp() {
    for (let waited = 0; waited < 30_000; waited += 5) {
      let text = null;
      try {
        text = readFileSync(stampFile, 'utf8');
      } catch {
        // not written yet
      }
      if (text) {
        const [pid, ns] = text.trim().split(' ');
        appPid = Number(pid);
        return { pid: appPid, execAtMs: Number(BigInt(ns) / 1000n) / 1000 };
      }
      if (child.exitCode !== null) break;
      await sleep(5);
    }
    throw new Error(`${argv[0]} did not start under xvfb-run (see ${workDir}/output.log)`);
  }

  async function stop() {
    if (child.exitCode !== null || child.signalCode !== null) return;
    if (appPid !== null) {
      try {
        process.kill(appPid, 'SIGTERM');
      } catch {
        // already gone
      }
    }
    const timeout = sleep(10_000).then(() => 'timeout');
    if ((await Promise.race([exited, timeout])) === 'timeout') {
      try {
        process.kill(-child.pid, 'SIGKILL');
      } catch {
        // already gone
      }
      await exited;
    }
    // Helpers that outlived the program are still in its process group; the
    // group's id cannot be reused while any of them lives.
    try {
      process.kill(-child.pid, 'SIGKILL');
    } catch {
      // the group is empty
    }
  }

  function mapsMs() {
    try {
      return readFileSync(mapsFile, 'utf8')
        .trim()
        .split('\n')
        .filter(Boolean)
        .map((s) => Number(s) * 1000);
    } catch {
      return [];
    }
  }

  function framesText() {
    try {
      return readFileSync(framesFile, 'utf8');
    } catch {
      return '';
    }
  }

  return { started: readStamp(), stop, mapsMs, framesText };
}
