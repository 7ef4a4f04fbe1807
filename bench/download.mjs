// Verified downloads at size, in the host, against the yardsticks of the same
// run: `curl` to disk alone and `curl` + `sha256sum` (figure 12, 1 GiB), and
// the bytes a server sends again when the transfer drops at 50 % (figure 13,
// 256 MiB). The files come from the demo API (--files-dir) on loopback port
// 4010; the host runs the bench/download-page page. Run it in a private
// network namespace.
//
// node bench/download.mjs --host EXE --out FILE [--runs N]
import { spawn, spawnSync } from 'node:child_process';
import { createHash, randomFillSync } from 'node:crypto';
import { closeSync, mkdirSync, mkdtempSync, openSync, rmSync, statSync, writeFileSync, writeSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { parseArgs } from 'node:util';
import { inSession } from './lib/session.mjs';
import { treeMemory } from './lib/process-tree.mjs';
import { median, sleep } from './lib/stats.mjs';
import { wallClockMs } from './lib/wall-clock.mjs';

const FILES_PORT = 4010;
const FILES = `http://localhost:${FILES_PORT}`;
const BIG = 1 << 30;
const DROPPED = 256 << 20;
const WAIT_MS = 600_000;

const { values: options } = parseArgs({
  options: { host: { type: 'string' }, out: { type: 'string' }, runs: { type: 'string' } },
});
if (!options.host || !options.out) throw new Error('--host and --out are required');
const runs = Number(options.runs ?? 5);

/** Writes `size` incompressible bytes; returns their SHA-256. */
function writeFile(path, size) {
  const hash = createHash('sha256');
  const chunk = Buffer.alloc(8 << 20);
  const fd = openSync(path, 'w');
  for (let left = size; left > 0; left -= chunk.length) {
    const part = chunk.subarray(0, Math.min(chunk.length, left));
    randomFillSync(part);
    hash.update(part);
    writeSync(fd, part);
  }
  closeSync(fd);
  return hash.digest('hex');
}

async function startFiles(dir) {
  const api = spawn('node', ['tools/demo-api', '--port', String(FILES_PORT), '--faults', '--files-dir', dir], {
    stdio: 'ignore',
  });
  for (let i = 0; i < 300; i++) {
    try {
      if ((await fetch(`${FILES}/health`)).ok) return api;
    } catch {
      // not listening yet
    }
    await sleep(100);
  }
  api.kill();
  throw new Error('the demo API did not start');
}

const post = (path, body, method = 'POST') =>
  fetch(`${FILES}${path}`, { method, body: body === undefined ? undefined : JSON.stringify(body) });

function timed(argv) {
  const start = wallClockMs();
  const result = spawnSync(argv[0], argv.slice(1), { stdio: ['ignore', 'pipe', 'inherit'] });
  if (result.status !== 0) throw new Error(`${argv.join(' ')} exited with ${result.status}`);
  return { ms: wallClockMs() - start, stdout: result.stdout.toString() };
}

/**
 * Writes back what earlier runs left dirty, so that no run pays for the
 * writeback of the one before it (a GiB each).
 */
function settleDisk() {
  spawnSync('sync', { stdio: 'ignore' });
}

/** curl to disk, then sha256sum of that file: the by-hand way. */
function byHand(url, scratch, sha256) {
  const target = join(scratch, 'curl.bin');
  settleDisk();
  const curl = timed(['curl', '-sS', '--fail', '-o', target, url]);
  const sum = timed(['sha256sum', target]);
  rmSync(target, { force: true });
  if (!sum.stdout.startsWith(sha256)) throw new Error('curl fetched other bytes');
  return { curlMs: curl.ms, sha256sumMs: sum.ms };
}

/** One verified download in a fresh host; the time and the memory it took. */
function hostDownload(args) {
  return inSession(
    {
      name: 'download',
      argv: (workDir) => [
        'env',
        `HOME=${join(workDir, 'home')}`,
        `XDG_STATE_HOME=${join(workDir, 'state')}`,
        resolve(options.host),
      ],
    },
    async ({ listener, run }) => {
      const { pid } = await run.started;
      await listener.waitFor((l) => l.reports.has('/bench/download-ready'), WAIT_MS);
      await sleep(1000); // the page settles before the baseline is read
      settleDisk();
      const before = treeMemory(pid).pssKiB;
      let peak = before;
      const start = wallClockMs();
      listener.order({ id: 1, cmd: 'download.start', args });
      let answered = false;
      const done = listener
        .waitFor((l) => l.reports.has('/bench/download-1'), WAIT_MS)
        .then(() => {
          answered = true;
        });
      while (!answered) {
        try {
          peak = Math.max(peak, treeMemory(pid).pssKiB);
        } catch {
          // a helper process ended between the listing and the read
        }
        await Promise.race([done, sleep(1000)]);
      }
      const arrived = listener.requests.findLast((r) => r.url === '/bench/download-1');
      const outcome = JSON.parse(listener.reports.get('/bench/download-1'));
      if (outcome.state !== 'resolved') throw new Error(`the host's download failed: ${outcome.value}`);
      const lastWriteMs = statSync(outcome.value.path).mtimeMs;
      rmSync(outcome.value.path, { force: true });
      return {
        ms: arrived.atMs - start,
        afterLastByteMs: arrived.atMs - lastWriteMs,
        pssGrowthKiB: peak - before,
      };
    },
  );
}

const scratch = mkdtempSync(join(tmpdir(), 'av-bench-files-'));
const result = { runs };
let api;
try {
  const filesDir = join(scratch, 'files');
  mkdirSync(filesDir);
  const bigSha = writeFile(join(filesDir, 'big.bin'), BIG);
  const droppedSha = writeFile(join(filesDir, 'dropped.bin'), DROPPED);
  api = await startFiles(filesDir);

  const bigUrl = `${FILES}/files/local/big.bin`;
  const samples = [];
  for (let i = 0; i < runs; i++) {
    // Alternating, so that a busy moment slows both sides alike.
    const hand = byHand(bigUrl, scratch, bigSha);
    const host = await hostDownload({ url: bigUrl, sha256: bigSha, size: BIG, name: 'big.bin' });
    if (host.error) throw new Error(host.error);
    samples.push({ ...hand, ...host });
    console.error(
      `download: host ${host.ms.toFixed(0)} ms (${host.afterLastByteMs.toFixed(0)} ms after the last byte, ` +
        `PSS +${(host.pssGrowthKiB / 1024).toFixed(0)} MiB), curl ${hand.curlMs.toFixed(0)} ms, ` +
        `sha256sum ${hand.sha256sumMs.toFixed(0)} ms`,
    );
  }
  const hostMs = median(samples.map((s) => s.ms));
  const curlMs = median(samples.map((s) => s.curlMs));
  const byHandMs = median(samples.map((s) => s.curlMs + s.sha256sumMs));
  result.big = {
    ok: true,
    samples,
    hostMs,
    curlMs,
    byHandMs,
    vsCurl: hostMs / curlMs,
    vsByHand: hostMs / byHandMs,
    afterLastByteMsPerGiB: median(samples.map((s) => s.afterLastByteMs)) / (BIG / 2 ** 30),
    pssGrowthMiB: Math.max(...samples.map((s) => s.pssGrowthKiB)) / 1024,
  };

  // Figure 13: dropped once at 50 %; the retry resumes.
  await post('/__demo/faults', { path: '/files/local/dropped.bin', dropAfterBytes: DROPPED / 2, times: 1 });
  await post('/__demo/sent', undefined, 'DELETE');
  const dropped = await hostDownload({
    url: `${FILES}/files/local/dropped.bin`,
    sha256: droppedSha,
    size: DROPPED,
    name: 'dropped.bin',
  });
  if (dropped.error) throw new Error(dropped.error);
  const sent = (await (await fetch(`${FILES}/__demo/sent`)).json())['/files/local/dropped.bin'] ?? 0;
  result.dropped = { ok: true, size: DROPPED, sent, ratio: sent / DROPPED, ms: dropped.ms };
  console.error(`download: a drop at 50 % of ${DROPPED} bytes: the server sent ${sent} bytes`);
} catch (error) {
  result.error = error.message;
  console.error(`download: ${error.message}`);
} finally {
  api?.kill();
  rmSync(scratch, { recursive: true, force: true });
}
writeFileSync(options.out, JSON.stringify(result, null, 2) + '\n');
