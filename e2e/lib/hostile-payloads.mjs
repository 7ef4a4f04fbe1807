// Hostile variants of the API's answers: each payload turns a normal answer
// into one that breaks the records' rules in one particular way.

/** Sets window.__pwned if any of it ever runs as script or markup. */
export const MARKUP =
  '<img src=x onerror="window.__pwned=1"><script>window.__pwned=1</script><a href="javascript:window.__pwned=1">x</a>';

/** Addresses that must never be opened or placed in a link or source. */
export const BAD_ADDRESSES = [
  'javascript:window.__pwned=1',
  'data:text/html,<script>window.__pwned=1</script>',
  ' JaVaScRiPt:window.__pwned=1',
  'data:image/svg+xml,<svg onload="window.__pwned=1"/>',
];

const LINK_KEYS = new Set(['url', 'downloadUrl', 'liveUrl']);
const DATE_KEYS = new Set(['releasedAt', 'startDate', 'endDate']);
const OPTIONAL_KEYS = new Set([
  'bio',
  'availableForWork',
  'avatar',
  'resume',
  'projectCount',
  'summary',
  'category',
  'cover',
  'featured',
  'description',
  'liveUrl',
  'alt',
  'downloadUrl',
  'releaseNotes',
  'file',
  'project',
  'level',
  'startDate',
  'endDate',
  'isCurrent',
  'field',
  'grade',
]);
const BAD_DATES = ['not a date', '2024-13-45T99:00:00Z', '', 'yesterday'];
const HUGE = 10_000;
const LONG = 100 * 1024;

/**
 * Rebuilds a JSON value top-down: `visit(key, value)` may replace a member
 * (its replacement is kept as is) or return it unchanged to descend into it;
 * undefined drops the member.
 */
function rebuild(value, visit, key = '') {
  const replaced = visit(key, value);
  if (replaced !== value) return replaced;
  if (Array.isArray(value)) return value.map((v) => rebuild(v, visit, key));
  if (value && typeof value === 'object') {
    const out = {};
    for (const [k, v] of Object.entries(value)) {
      const next = rebuild(v, visit, k);
      if (next !== undefined) out[k] = next;
    }
    return out;
  }
  return value;
}

const cycle = (list) => {
  let i = 0;
  return () => list[i++ % list.length];
};

const firstItems = (value, n) =>
  rebuild(value, (_k, v) => (Array.isArray(v) ? v.slice(0, n).map((x) => firstItems(x, n)) : v));

const repeat = (list, n) =>
  Array.from({ length: n }, (_, i) => {
    const item = list[i % list.length];
    return item && typeof item === 'object' ? { ...item, id: i + 1 } : item;
  });

/** name → transform of one normal answer. */
export const PAYLOADS = {
  'optional members null': (v) => rebuild(v, (k, x) => (OPTIONAL_KEYS.has(k) ? null : x)),
  'optional members absent': (v) => rebuild(v, (k, x) => (OPTIONAL_KEYS.has(k) ? undefined : x)),
  'required members missing': (v) =>
    rebuild(v, (_k, x) => (x && typeof x === 'object' && !Array.isArray(x) ? ('id' in x ? { id: x.id } : {}) : x)),
  'numbers and objects for texts': (v) => {
    let n = 0;
    return rebuild(v, (_k, x) => (typeof x === 'string' ? (n++ % 2 ? { text: x } : 42) : x));
  },
  'objects for lists': (v) => rebuild(v, (_k, x) => (Array.isArray(x) ? { 0: x[0], length: x.length } : x)),
  'empty lists': (v) => rebuild(v, (_k, x) => (Array.isArray(x) ? [] : x)),
  '10,000-item lists': (v) => {
    // Only the outer lists grow; nested ones stay as they are, so the body stays a few MB.
    if (Array.isArray(v)) return repeat(v, HUGE);
    const out = { ...v };
    for (const [k, x] of Object.entries(out)) if (Array.isArray(x) && x.length > 0) out[k] = repeat(x, HUGE);
    return out;
  },
  '100 KB texts': (v) =>
    rebuild(firstItems(v, 3), (k, x) =>
      typeof x === 'string' && !LINK_KEYS.has(k) && x.length >= 8
        ? x.repeat(Math.ceil(LONG / x.length)).slice(0, LONG)
        : x,
    ),
  'HTML and script in texts': (v) =>
    rebuild(v, (k, x) => (typeof x === 'string' && !LINK_KEYS.has(k) ? `${x}${MARKUP}` : x)),
  'javascript: and data: URLs': (v) => {
    const next = cycle(BAD_ADDRESSES);
    return rebuild(v, (k, x) => {
      if (LINK_KEYS.has(k) && x !== null && x !== undefined) return next();
      if (k === 'socials' && x && typeof x === 'object') {
        return Object.fromEntries(Object.keys(x).map((name) => [name, next()]));
      }
      return x;
    });
  },
  'unparseable dates': (v) => {
    const next = cycle(BAD_DATES);
    return rebuild(v, (k, x) => (DATE_KEYS.has(k) ? next() : x));
  },
  'a bare null body': () => null,
  'a bare text body': () => MARKUP,
};
