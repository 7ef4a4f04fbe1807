// A small W3C WebDriver client over HTTP: the commands the browser suites
// need to drive the real host through WebKitWebDriver.

export class WebDriverError extends Error {
  /** @param {string} code the W3C error code, e.g. "no such element" @param {string} message */
  constructor(code, message) {
    super(`${code}: ${message}`);
    this.code = code;
  }
}

/** The key W3C WebDriver names the element references it returns by. */
export const ELEMENT_KEY = 'element-6066-11e4-a52e-4f735466cecf';

/** W3C key codes for the keys the suites press by name. */
const KEYS = {
  Enter: '\uE007',
  Escape: '\uE00C',
  Tab: '\uE004',
  Backspace: '\uE003',
  ArrowLeft: '\uE012',
  ArrowUp: '\uE013',
  ArrowRight: '\uE014',
  ArrowDown: '\uE015',
  Home: '\uE011',
  End: '\uE010',
  Control: '\uE009',
  Shift: '\uE008',
  Alt: '\uE00A',
  Space: ' ',
};

/** "Control+a" as the key-down/key-up actions of one keyboard. */
export function keyActions(combo) {
  const keys = combo.split('+').map((k) => KEYS[k] ?? (k.length === 1 ? k : null));
  if (keys.some((k) => k === null)) throw new Error(`unknown key in "${combo}"`);
  const down = keys.map((value) => ({ type: 'keyDown', value }));
  const up = [...keys].reverse().map((value) => ({ type: 'keyUp', value }));
  return [{ type: 'key', id: 'keyboard', actions: [...down, ...up] }];
}

/** One WebDriver session: every command goes to /session/<id>/... */
export class Session {
  /** @param {string} base the driver's address @param {string} id */
  constructor(base, id) {
    this.base = base;
    this.id = id;
    /** @type {Record<string, any>} what the driver granted */
    this.capabilities = {};
  }

  /** Sends one command; resolves with its value, rejects with a WebDriverError. */
  async command(method, path, body) {
    return request(this.base, method, `/session/${this.id}${path}`, body);
  }

  delete() {
    return request(this.base, 'DELETE', `/session/${this.id}`);
  }
}

/** Asks the driver at `base` for a new session with `capabilities` (alwaysMatch). */
export async function newSession(base, capabilities) {
  const value = await request(base, 'POST', '/session', { capabilities: { alwaysMatch: capabilities } });
  const session = new Session(base, value.sessionId);
  session.capabilities = value.capabilities;
  return session;
}

async function request(base, method, path, body) {
  const response = await fetch(`${base}${path}`, {
    method,
    headers: body === undefined ? {} : { 'content-type': 'application/json' },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const text = await response.text();
  let value;
  try {
    ({ value } = JSON.parse(text));
  } catch {
    throw new WebDriverError('unknown error', `${method} ${path}: not a WebDriver answer (${text.slice(0, 200)})`);
  }
  if (!response.ok) {
    throw new WebDriverError(value?.error ?? `HTTP ${response.status}`, `${method} ${path}: ${value?.message ?? text}`);
  }
  return value;
}
