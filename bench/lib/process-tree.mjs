// Memory, CPU time and start instants of a whole process tree, from the
// kernel's own accounting: /proc/<pid>/smaps_rollup (the figures smem
// reports), /proc/<pid>/task/<tid>/schedstat and /proc/<pid>/stat.
import { execFileSync } from 'node:child_process';
import { readdirSync, readFileSync } from 'node:fs';

// /proc/<pid>/stat fields from the state on (field 3), as a list.
function statFields(pid) {
  const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
  // The command name may hold spaces and parentheses; fields resume after the last ")".
  return stat.slice(stat.lastIndexOf(')') + 2).split(' ');
}

function parentOf(pid) {
  try {
    return Number(statFields(pid)[1]);
  } catch {
    return -1; // gone meanwhile
  }
}

const CLOCK_TICKS = Number(execFileSync('getconf', ['CLK_TCK'], { encoding: 'utf8' }).trim());

/** When the process started, in ms after boot (resolution: one clock tick). */
export function startedMs(pid) {
  return (Number(statFields(pid)[19]) * 1000) / CLOCK_TICKS;
}

/** The pid and every live descendant of it. */
export function processTree(rootPid) {
  const children = new Map();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    const parent = parentOf(entry);
    if (!children.has(parent)) children.set(parent, []);
    children.get(parent).push(Number(entry));
  }
  const tree = [];
  const pending = [rootPid];
  while (pending.length > 0) {
    const pid = pending.pop();
    tree.push(pid);
    pending.push(...(children.get(pid) ?? []));
  }
  return tree;
}

function commandName(pid) {
  try {
    return readFileSync(`/proc/${pid}/comm`, 'utf8').trim();
  } catch {
    return '?';
  }
}

function rollupKiB(pid) {
  const text = readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8');
  const field = (name) => Number(new RegExp(`^${name}:\\s+(\\d+) kB`, 'm').exec(text)?.[1] ?? NaN);
  return {
    rssKiB: field('Rss'),
    pssKiB: field('Pss'),
    pssAnonKiB: field('Pss_Anon'),
    pssFileKiB: field('Pss_File'),
    pssShmemKiB: field('Pss_Shmem'),
  };
}

/**
 * Sums RSS and PSS (KiB) over the tree rooted at rootPid. Processes that exit
 * while being read are left out. Throws when nothing could be read.
 */
export function treeMemory(rootPid) {
  const processes = [];
  for (const pid of processTree(rootPid)) {
    try {
      processes.push({ pid, name: commandName(pid), ...rollupKiB(pid) });
    } catch {
      // exited between the listing and the read
    }
  }
  if (processes.length === 0) throw new Error(`process ${rootPid} is gone`);
  const sum = (key) => processes.reduce((total, p) => total + p[key], 0);
  return { rssKiB: sum('rssKiB'), pssKiB: sum('pssKiB'), processes };
}

// Time on a CPU (ns) and number of times scheduled in, for each thread.
function threadCpu(pid) {
  const threads = {};
  for (const tid of readdirSync(`/proc/${pid}/task`)) {
    try {
      const [runNs, , slices] = readFileSync(`/proc/${pid}/task/${tid}/schedstat`, 'utf8').trim().split(' ');
      threads[tid] = { runNs: Number(runNs), slices: Number(slices) };
    } catch {
      // the thread ended meanwhile
    }
  }
  return threads;
}

/**
 * A reading of the tree rooted at rootPid: for each process (keyed by pid),
 * its name and, for each of its threads (keyed by tid), the CPU time (ns) and
 * the number of times it was scheduled in.
 */
export function treeCpu(rootPid) {
  const processes = {};
  for (const pid of processTree(rootPid)) {
    try {
      processes[pid] = { name: commandName(pid), threads: threadCpu(pid) };
    } catch {
      // exited between the listing and the read
    }
  }
  return processes;
}

/**
 * CPU time (ms) and wake-ups (times scheduled in) between two treeCpu
 * readings, for each process and in total. Only threads alive at both
 * readings count: a thread that ended meanwhile takes its figures with it.
 */
export function cpuBetween(before, after) {
  const processes = [];
  for (const [pid, late] of Object.entries(after)) {
    const early = before[pid];
    if (!early) continue;
    let cpuMs = 0;
    let wakeups = 0;
    for (const [tid, thread] of Object.entries(late.threads)) {
      const start = early.threads[tid];
      if (!start) continue;
      cpuMs += (thread.runNs - start.runNs) / 1e6;
      wakeups += thread.slices - start.slices;
    }
    processes.push({ pid: Number(pid), name: late.name, cpuMs, wakeups });
  }
  const sum = (key) => processes.reduce((total, p) => total + p[key], 0);
  return { cpuMs: sum('cpuMs'), wakeups: sum('wakeups'), processes };
}

/**
 * Waits until the tree rooted at pid has spent less than `percent` of a core
 * in each of two whole seconds in a row, or `limitMs` has passed: start-up
 * work (the first frames, under load) can run for seconds after the first
 * view has its data. Resolves with the ms it waited.
 */
export async function quietTree(pid, { percent = 5, limitMs = 60_000 } = {}) {
  const started = performance.now();
  let quietSeconds = 0;
  let before = treeCpu(pid);
  while (quietSeconds < 2 && performance.now() - started < limitMs) {
    await new Promise((resolve) => setTimeout(resolve, 1000));
    const now = treeCpu(pid);
    quietSeconds = cpuBetween(before, now).cpuMs / 10 < percent ? quietSeconds + 1 : 0;
    before = now;
  }
  return performance.now() - started;
}
