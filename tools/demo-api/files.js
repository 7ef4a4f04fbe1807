// The answers under /files/: the built-in media and release files, and (when
// a files directory is given) the regular files in it under /files/local/.
// They answer as release hosts do, because the app downloads and resumes
// releases from such hosts: a strong ETag, Last-Modified, single byte ranges
// with If-Range, and the faults such hosts show in the wild (cut transfers,
// slow links, an unasked-for gzip encoding, ranges ignored, validators that
// change under the client).
import { constants } from 'node:fs';
import { lstat, open } from 'node:fs/promises';
import { join } from 'node:path';
import { Readable, pipeline } from 'node:stream';
import { createGzip, gzipSync } from 'node:zlib';

// The built-in files never change, so they share one fixed date: the day the
// newest fixture release came out.
const BUILT_IN_MODIFIED_MS = Date.UTC(2025, 1, 11, 10, 0, 0);
const LOCAL_PREFIX = 'local/';
// Disk reads in pieces this large keep a 1 GiB transfer to a few thousand
// writes without holding much of the file in memory.
const READ_PIECE = 256 * 1024;
// The built-in files compressed, made on the first gzip fault that needs one.
const gzipped = new WeakMap();

/**
 * Reads a Range header against a file of `size` bytes. Returns { start, end }
 * (inclusive) for one satisfiable range, 'unsatisfiable' for a range that
 * starts past the end, or undefined when the header is to be ignored: several
 * ranges, another unit, or a malformed or reversed range, which servers answer
 * with the whole file rather than an error.
 *
 * @param {string} header
 * @param {number} size
 * @returns {{ start: number, end: number } | 'unsatisfiable' | undefined}
 */
export function parseRange(header, size) {
  const m = /^bytes=(\d*)-(\d*)$/i.exec(header.trim());
  if (!m || (m[1] === '' && m[2] === '')) return undefined;
  if (m[1] === '') {
    // "-K": the last K bytes.
    const suffix = Number(m[2]);
    if (suffix === 0 || size === 0) return 'unsatisfiable';
    return { start: Math.max(0, size - suffix), end: size - 1 };
  }
  const start = Number(m[1]);
  const last = m[2] === '' ? Infinity : Number(m[2]);
  if (last < start) return undefined;
  if (start >= size) return 'unsatisfiable';
  return { start, end: Math.min(last, size - 1) };
}

// If-Range holds when it names this very version: the same strong ETag (a
// weak one never matches) or exactly the Last-Modified text.
function ifRangeHolds(value, etag, lastModified) {
  if (value === undefined) return true;
  const validator = value.trim();
  if (validator.startsWith('"') || validator.startsWith('W/')) return validator === etag;
  return validator === lastModified;
}

const httpDate = (ms) => new Date(Math.floor(ms / 1000) * 1000).toUTCString();

// Resolves when the response may take more bytes or has closed; a client
// that goes away never drains.
function writable(res, closed) {
  return Promise.race([new Promise((resolve) => res.once('drain', resolve)), closed]);
}

/**
 * Writes `source` (buffers, or a stream of them) as the response body, paced
 * at `rate` bytes a second (in 20 pieces a second) when rate > 0, and cut off
 * after `dropAfter` bytes by closing the connection when more would follow.
 * `count(n)` hears of every n bytes the socket has taken.
 */
async function pump(res, source, { dropAfter, rate, count }) {
  const piece = rate > 0 ? Math.max(1, Math.floor(rate / 20)) : Infinity;
  let gone = false;
  const closed = new Promise((resolve) => res.once('close', resolve)).then(() => {
    gone = true;
  });
  let sent = 0;
  let lastWrite = Promise.resolve();
  // Leaving the loop early (return or throw) destroys a stream source, which
  // closes the file behind it.
  for await (const chunk of source) {
    for (let at = 0; at < chunk.length;) {
      if (gone) return;
      if (dropAfter !== undefined && sent >= dropAfter) {
        if (sent === 0) res.flushHeaders(); // dropAfterBytes 0: headers only
        // Closed only once the headers and the bytes before the cut have
        // gone out, so the client sees exactly dropAfter bytes.
        await Promise.race([lastWrite, closed]);
        setTimeout(() => res.destroy(), 50);
        return;
      }
      let end = Math.min(chunk.length, at + piece);
      if (dropAfter !== undefined) end = Math.min(end, at + (dropAfter - sent));
      const part = chunk.subarray(at, end);
      at = end;
      sent += part.length;
      let more = true;
      lastWrite = new Promise((resolve) => {
        more = res.write(part, (err) => {
          if (!err) count(part.length);
          resolve(undefined);
        });
      });
      if (!more) await writable(res, closed);
      if (rate > 0) await new Promise((resolve) => setTimeout(resolve, 50));
    }
  }
  if (!gone) res.end();
}

// A regular file directly in `dir`, opened without following a symbolic
// link, or undefined. Names that could reach anywhere else are refused before
// the disk is asked.
async function openLocal(dir, name) {
  if (!name || /[/\\\0]/.test(name) || name.includes('..')) return undefined;
  const path = join(dir, name);
  let handle;
  try {
    // lstat refuses links and FIFOs up front (opening a FIFO would block);
    // O_NOFOLLOW refuses a link swapped in between.
    if (!(await lstat(path)).isFile()) return undefined;
    const flags = constants.O_RDONLY | (constants.O_NOFOLLOW ?? 0) | (constants.O_NONBLOCK ?? 0);
    handle = await open(path, flags);
    const info = await handle.stat();
    if (info.isFile()) return { handle, info };
  } catch {
    // Missing, unreadable or a link: the same 404 as any unknown name.
  }
  await handle?.close();
  return undefined;
}

/**
 * The file a request names, or undefined: { size, type, downloadName?, tag,
 * modifiedMs, read(start, end), gzip(), release() }. read gives the bytes
 * start..end (inclusive); gzip gives { length, open() }, the length of the
 * compressed file when known up front and open() its bytes; release closes
 * the file unless a stream took it over.
 */
async function findFile(media, filesDir, url) {
  let name;
  try {
    name = decodeURIComponent(url.pathname.slice('/files/'.length));
  } catch {
    return undefined;
  }
  if (filesDir && name.startsWith(LOCAL_PREFIX)) {
    const local = await openLocal(filesDir, name.slice(LOCAL_PREFIX.length));
    if (!local) return undefined;
    const { handle, info } = local;
    let owned = false; // a stream now closes the handle when it ends
    const stream = (start, end) => {
      if (end < start) return Readable.from([]);
      owned = true;
      return handle.createReadStream({ start, end, highWaterMark: READ_PIECE });
    };
    return {
      size: info.size,
      type: 'application/octet-stream',
      // nginx's recipe: the modification time and size, no reading needed.
      tag: `${Math.floor(info.mtimeMs).toString(16)}-${info.size.toString(16)}`,
      modifiedMs: info.mtimeMs,
      read: stream,
      // Compressed as it goes out, so its length is not known beforehand.
      gzip: () => ({ length: undefined, open: () => pipeline(stream(0, info.size - 1), createGzip(), () => {}) }),
      release: () => (owned ? undefined : handle.close()),
    };
  }
  const file = media.get(name);
  if (!file) return undefined;
  return {
    size: file.size,
    type: file.type,
    downloadName: file.downloadName,
    tag: file.sha256.slice(0, 16),
    modifiedMs: BUILT_IN_MODIFIED_MS,
    read: (start, end) => [file.data.subarray(start, end + 1)],
    gzip: () => {
      if (!gzipped.has(file)) gzipped.set(file, gzipSync(file.data));
      const body = gzipped.get(file);
      return { length: body.length, open: () => [body] };
    },
    release: () => undefined,
  };
}

/**
 * Creates the answerer for /files/. `media` is the Map from buildMedia,
 * `filesDir` an absolute directory served under /files/local/ (or undefined),
 * `sent` a Map that counts the body bytes written per path (or undefined).
 * The answerer takes the request, the response, its URL and the fault rule
 * that applies (or undefined).
 */
export function createFileAnswerer({ media, filesDir, sent }) {
  // changeEtag answers number their versions with this, so no two match.
  let versions = 0;

  function writeHead(res, status, headers) {
    res.writeHead(status, { ...res.cors, 'Cache-Control': 'no-store', ...headers });
  }

  return async function answerFile(req, res, url, rule = {}) {
    if (req.method !== 'GET' && req.method !== 'HEAD') {
      writeHead(res, 405, { Allow: 'GET, HEAD', 'Content-Type': 'application/json; charset=utf-8' });
      return void res.end(JSON.stringify({ message: 'Method not allowed' }));
    }
    const file = await findFile(media, filesDir, url);
    if (!file) {
      writeHead(res, 404, { 'Content-Type': 'application/json; charset=utf-8' });
      return void res.end(JSON.stringify({ message: 'File not found' }));
    }
    try {
      let { tag, modifiedMs } = file;
      if (rule.changeEtag) {
        versions += 1;
        tag = `${tag}-${versions}`;
        modifiedMs += versions * 1000;
      }
      const etag = `"${tag}"`;
      const lastModified = httpDate(modifiedMs);
      const headers = {
        'Content-Type': file.type,
        'Accept-Ranges': 'bytes',
        ETag: etag,
        'Last-Modified': lastModified,
      };
      if (file.downloadName) headers['Content-Disposition'] = `attachment; filename="${file.downloadName}"`;

      let status = 200;
      let source;
      if (rule.gzip) {
        // Always the whole file: a server compressing on the fly cannot cut
        // ranges out of bytes it has not produced yet (nginx answers so).
        const gz = file.gzip();
        headers['Content-Encoding'] = 'gzip';
        if (gz.length !== undefined) headers['Content-Length'] = String(gz.length);
        if (req.method === 'GET') source = gz.open();
      } else {
        let range;
        if (req.headers.range !== undefined && !rule.ignoreRange) {
          if (ifRangeHolds(req.headers['if-range'], etag, lastModified))
            range = parseRange(req.headers.range, file.size);
        }
        if (range === 'unsatisfiable') {
          writeHead(res, 416, {
            ...headers,
            'Content-Type': 'application/json; charset=utf-8',
            'Content-Range': `bytes */${file.size}`,
          });
          return void res.end(JSON.stringify({ message: 'Range not satisfiable' }));
        }
        const { start, end } = range ?? { start: 0, end: file.size - 1 };
        if (range) {
          status = 206;
          headers['Content-Range'] = `bytes ${start}-${end}/${file.size}`;
        }
        headers['Content-Length'] = String(end - start + 1);
        if (req.method === 'GET') source = file.read(start, end);
      }

      writeHead(res, status, headers);
      if (req.method === 'HEAD') return void res.end();
      const key = url.pathname;
      await pump(res, source, {
        dropAfter: rule.dropAfterBytes,
        rate: rule.bytesPerSecond ?? 0,
        count: (n) => sent?.set(key, (sent.get(key) ?? 0) + n),
      });
    } finally {
      await file.release();
    }
  };
}
