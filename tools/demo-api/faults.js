// The test-only fault switch: per-path rules that replace, delay or hold the
// normal answer, and a log of the requests the server received. Tests drive
// every failure text and every hostile payload with it.
//
// A rule: { path, method?, hold?, delayMs?, status?, json?, body?,
//           contentType?, drop?, redirectTo?, bytesPerSecond?,
//           dropAfterBytes?, gzip?, ignoreRange?, changeEtag?, times? }
// - path: "/skills" (under /api/v1), "/api/v1/skills" or "/files/avatar.png";
//   with a "?" it must match the query too, otherwise the path alone.
// - json: any JSON value sent as the body; body: a raw text body instead.
// - status alone keeps the normal body; json/body alone keep status 200
//   (or the given status).
// - hold: a name. A request the rule takes waits unanswered until the hold of
//   that name is released, then is answered as the rest of the rule says.
//   A released hold stays released; clear() lets every held answer go.
// - drop: close the connection without an answer (a network failure).
// - redirectTo: answer a redirect (status 301, 302, 303, 307 or 308; 302
//   unless given) whose Location is exactly this text, whatever its scheme or
//   host; several rules on several paths make a chain.
// The rest shape how a file under /files/ is sent; they combine:
// - bytesPerSecond: send the body slowly, in 20 pieces a second.
// - dropAfterBytes: send the headers (with this answer's full length, a
//   range's length for a 206) and this many bytes of the body, then close the
//   connection.
// - gzip: send the whole file gzip-encoded, whatever the request accepts and
//   ignoring Range, as a misconfigured server does.
// - ignoreRange: ignore Range and If-Range; always the whole file with 200.
// - changeEtag: give the file a new ETag and Last-Modified on every answer,
//   as if it were replaced between requests, so no If-Range ever matches.
// - times: how many requests the rule serves before it retires.
// The newest rule for a path wins.
import { validateHeaderValue } from 'node:http';

/** The rule keys that change how a file is sent rather than replace it. */
export const FILE_FAULT_KEYS = ['bytesPerSecond', 'dropAfterBytes', 'gzip', 'ignoreRange', 'changeEtag'];
const REDIRECT_STATUSES = [301, 302, 303, 307, 308];
/** How many requests the log keeps; older ones are dropped first. */
export const REQUEST_LOG_LIMIT = 1000;

function check(rule) {
  if (!rule || typeof rule !== 'object' || typeof rule.path !== 'string' || !rule.path.startsWith('/')) {
    throw new Error('each fault needs a "path" that starts with "/"');
  }
  if (rule.hold !== undefined && (typeof rule.hold !== 'string' || rule.hold === '')) {
    throw new Error('"hold" must be a name: a text that is not empty');
  }
  if (rule.status !== undefined && !(Number.isInteger(rule.status) && rule.status >= 200 && rule.status <= 599)) {
    throw new Error('"status" must be an HTTP status from 200 to 599');
  }
  for (const key of ['bytesPerSecond', 'dropAfterBytes']) {
    if (rule[key] !== undefined && !(Number.isInteger(rule[key]) && rule[key] >= 0)) {
      throw new Error(`"${key}" must be a whole number of bytes`);
    }
  }
  for (const key of ['gzip', 'ignoreRange', 'changeEtag']) {
    if (rule[key] !== undefined && typeof rule[key] !== 'boolean') throw new Error(`"${key}" must be true or false`);
  }
  if (rule.redirectTo !== undefined) {
    if (typeof rule.redirectTo !== 'string' || rule.redirectTo === '') {
      throw new Error('"redirectTo" must be a URL or a path');
    }
    // Checked here so a bad rule is refused when posted, not when Node
    // refuses the header in the middle of an answer.
    try {
      validateHeaderValue('Location', rule.redirectTo);
    } catch {
      throw new Error('"redirectTo" must fit in a header: no line breaks, no control characters');
    }
    if (rule.status !== undefined && !REDIRECT_STATUSES.includes(rule.status)) {
      throw new Error('"status" with "redirectTo" must be 301, 302, 303, 307 or 308');
    }
  }
}

/**
 * @param {{ requestLogLimit?: number }} [options]
 */
export function createFaultSwitch({ requestLogLimit = REQUEST_LOG_LIMIT } = {}) {
  let rules = [];
  /**
   * The holds that rules name, by name: whether released, the requests
   * waiting on it now, and how many of its answers have gone out since.
   * @type {Map<string, { released: boolean, waiting: Set<() => void>, answered: number }>}
   */
  let holds = new Map();
  /** @type {Array<{ method: string, path: string }>} */
  let requests = [];

  function candidates(url) {
    const full = url.pathname + url.search;
    const keys = [full, url.pathname];
    if (url.pathname.startsWith('/api/v1/')) {
      const rel = url.pathname.slice('/api/v1'.length);
      keys.push(rel + url.search, rel);
    }
    return keys;
  }

  function letGo(hold) {
    hold.released = true;
    for (const resume of hold.waiting) resume();
    hold.waiting.clear();
  }

  return {
    /** Adds one rule or a list of rules; throws a readable error on a bad one. */
    add(input) {
      const list = Array.isArray(input) ? input : [input];
      list.forEach(check);
      for (const { hold } of list) {
        if (hold !== undefined && !holds.has(hold))
          holds.set(hold, { released: false, waiting: new Set(), answered: 0 });
      }
      rules = [...list.map((r) => ({ ...r })).reverse(), ...rules];
    },
    /** Removes every rule, and lets every held answer go and forgets the holds. */
    clear() {
      rules = [];
      for (const hold of holds.values()) letGo(hold);
      holds = new Map();
    },
    list() {
      return rules.map((r) => ({ ...r }));
    },
    /**
     * Takes every rule out, holds left as they are, and returns what puts
     * them back behind any added meanwhile (those stay the newer).
     */
    setAside() {
      const kept = rules;
      rules = [];
      return () => {
        rules = [...rules, ...kept];
      };
    },
    /** The rule that applies to this request, counting it as used; or undefined. */
    take(method, url) {
      const keys = candidates(url);
      const rule = rules.find((r) => keys.includes(r.path) && (!r.method || r.method.toUpperCase() === method));
      if (!rule) return undefined;
      if (rule.times !== undefined && --rule.times <= 0) rules = rules.filter((r) => r !== rule);
      return rule;
    },
    /**
     * Waits while the hold `name` is not released. Resolves with true once
     * the answer may go, counting it as answered when `res` closes; or with
     * false when the client went away first, as there is no one to answer.
     * @param {string} name @param {import('node:http').ServerResponse} res
     */
    async wait(name, res) {
      const hold = holds.get(name);
      if (hold && !hold.released) {
        const released = await new Promise((resolve) => {
          const resume = () => {
            res.off('close', gone);
            resolve(true);
          };
          const gone = () => {
            hold.waiting.delete(resume);
            resolve(false);
          };
          hold.waiting.add(resume);
          res.once('close', gone);
        });
        if (!released) return false;
      }
      if (hold) res.once('close', () => hold.answered++);
      return true;
    },
    /** Releases the hold `name`: what it holds is answered, and what comes later passes. */
    release(name) {
      const hold = holds.get(name);
      if (!hold) throw new Error(`no rule holds "${name}"`);
      letGo(hold);
    },
    /** Each hold's state: { released, held (waiting now), answered (held answers gone out) }. */
    holds() {
      return Object.fromEntries(
        [...holds].map(([name, h]) => [name, { released: h.released, held: h.waiting.size, answered: h.answered }]),
      );
    },
    /** Notes a request the server received, as its method and its path with the query. */
    noteRequest(method, url) {
      requests.push({ method, path: url.pathname + url.search });
      if (requests.length > requestLogLimit) requests = requests.slice(-requestLogLimit);
    },
    /** The requests received, oldest first, since the start or clearRequests(). */
    requests() {
      return requests.map((r) => ({ ...r }));
    },
    clearRequests() {
      requests = [];
    },
  };
}
