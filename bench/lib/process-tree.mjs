// Memory of a whole process tree, from the kernel's own accounting in
// /proc/<pid>/smaps_rollup (the figures smem reports).
import { readdirSync, readFileSync } from 'node:fs';

function parentOf(pid) {
  try {
    const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
    // The command name may hold spaces and parentheses; fields resume after the last ")".
    return Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
  } catch {
    return -1; // gone meanwhile
  }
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
  return { rssKiB: field('Rss'), pssKiB: field('Pss') };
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
