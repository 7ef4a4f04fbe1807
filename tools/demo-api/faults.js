// The test-only fault switch: per-path rules that replace or delay the normal
// answer. Tests drive every failure text and every hostile payload with it.
//
// A rule: { path, method?, delayMs?, status?, json?, body?, contentType?,
//           drop?, times? }
// - path: "/skills" (under /api/v1), "/api/v1/skills" or "/files/avatar.png";
//   with a "?" it must match the query too, otherwise the path alone.
// - json: any JSON value sent as the body; body: a raw text body instead.
// - status alone keeps the normal body; json/body alone keep status 200
//   (or the given status).
// - drop: close the connection without an answer (a network failure).
// - bytesPerSecond: serve a file under /files/ slowly, in 20 pieces a second.
// - dropAfterBytes: serve a file's headers (with its full length) and this
//   many bytes of it, then close the connection.
// - times: how many requests the rule serves before it retires.
// The newest rule for a path wins.

export function createFaultSwitch() {
  let rules = [];

  function candidates(url) {
    const full = url.pathname + url.search;
    const keys = [full, url.pathname];
    if (url.pathname.startsWith('/api/v1/')) {
      const rel = url.pathname.slice('/api/v1'.length);
      keys.push(rel + url.search, rel);
    }
    return keys;
  }

  return {
    /** Adds one rule or a list of rules; throws a readable error on a bad one. */
    add(input) {
      const list = Array.isArray(input) ? input : [input];
      for (const rule of list) {
        if (!rule || typeof rule !== 'object' || typeof rule.path !== 'string' || !rule.path.startsWith('/')) {
          throw new Error('each fault needs a "path" that starts with "/"');
        }
        if (rule.status !== undefined && !(Number.isInteger(rule.status) && rule.status >= 200 && rule.status <= 599)) {
          throw new Error('"status" must be an HTTP status from 200 to 599');
        }
        for (const key of ['bytesPerSecond', 'dropAfterBytes']) {
          if (rule[key] !== undefined && !(Number.isInteger(rule[key]) && rule[key] >= 0)) {
            throw new Error(`"${key}" must be a whole number of bytes`);
          }
        }
      }
      rules = [...list.map((r) => ({ ...r })).reverse(), ...rules];
    },
    clear() {
      rules = [];
    },
    list() {
      return rules.map((r) => ({ ...r }));
    },
    /** The rule that applies to this request, counting it as used; or undefined. */
    take(method, url) {
      const keys = candidates(url);
      const rule = rules.find((r) => keys.includes(r.path) && (!r.method || r.method.toUpperCase() === method));
      if (!rule) return undefined;
      if (rule.times !== undefined && --rule.times <= 0) rules = rules.filter((r) => r !== rule);
      return rule;
    },
  };
}
