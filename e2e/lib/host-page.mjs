// The part of Playwright's Page and Locator that the browser suites use,
// over a WebDriver session into the real host, so that each suite is written
// once and runs in both engines. Locators are found in the page by
// page-query.mjs; every action waits for its element as Playwright's do.
import { execFile } from 'node:child_process';
import { promisify } from 'node:util';
import { eventually } from './harness.mjs';
import { queryInPage } from './page-query.mjs';
import { ELEMENT_KEY, WebDriverError, keyActions } from './webdriver.mjs';

const run = async (command, args) => (await promisify(execFile)(command, args)).stdout;

/** How long an action waits for its element, as Playwright's default. */
const ACTION_WAIT_MS = 30_000;
const QUERY = `return (${queryInPage})(arguments[0]);`;

/** A facility only Chromium's protocol offers; the suite says so in its test's options. */
export class ChromiumOnly extends Error {
  constructor(what) {
    super(`${what} is a Chromium-only facility; mark the test { engines: ['chromium'] }`);
  }
}

/** A stand-in for a Chromium-only method: it fails at once, where the test calls it. */
const chromiumOnly = (what) => () => {
  throw new ChromiumOnly(what);
};

/** How a script's undefined result travels: WebDriver's JSON has no undefined, only null. */
const UNDEFINED = '__e2e_undefined__';

/**
 * A function or script text as a W3C script body. A function is called with
 * the script's first `argCount` arguments; with `restAsList`, the arguments
 * after those as one list (WebDriver resolves element references only at the
 * top level of the argument list).
 */
function scriptOf(fn, argCount, restAsList = false) {
  if (typeof fn === 'string') return fn;
  const args = Array.from({ length: argCount }, (_, i) => `arguments[${i}]`);
  if (restAsList) args.unshift(`Array.prototype.slice.call(arguments, ${argCount})`);
  return `return Promise.resolve((${fn})(${args.join(', ')})).then((r) => (r === undefined ? '${UNDEFINED}' : r));`;
}

const fromWire = (value) => (value === UNDEFINED ? undefined : value);

const wireOf = (text) => (text instanceof RegExp ? { source: text.source, flags: text.flags } : text);

export class HostLocator {
  /** @param {HostPage} page @param {Array<Record<string, any>>} steps */
  constructor(page, steps) {
    this.page = page;
    this.steps = steps;
  }

  #with(...steps) {
    return new HostLocator(this.page, [...this.steps, ...steps]);
  }

  /** @param {string} css @param {{ hasText?: string | RegExp }} [options] */
  locator(css, { hasText } = {}) {
    return this.#with({ css }, ...(hasText === undefined ? [] : [{ hasText: wireOf(hasText) }]));
  }
  /** @param {string} role @param {{ name?: string | RegExp, exact?: boolean, level?: number }} [options] */
  getByRole(role, { name, exact, level } = {}) {
    return this.#with({ role, name: wireOf(name), exact, level });
  }
  /** @param {string | RegExp} label @param {{ exact?: boolean }} [options] */
  getByLabel(label, { exact } = {}) {
    return this.#with({ label: wireOf(label), exact });
  }
  /** @param {string | RegExp} text @param {{ exact?: boolean }} [options] */
  getByText(text, { exact } = {}) {
    return this.#with({ text: wireOf(text), exact });
  }
  /** @param {string | RegExp} placeholder @param {{ exact?: boolean }} [options] */
  getByPlaceholder(placeholder, { exact } = {}) {
    return this.#with({ placeholder: wireOf(placeholder), exact });
  }
  filter({ hasText }) {
    return this.#with({ hasText: wireOf(hasText) });
  }
  first() {
    return this.#with({ nth: 0 });
  }
  last() {
    return this.#with({ nth: -1 });
  }
  nth(index) {
    return this.#with({ nth: index });
  }

  /** The element references that match now. */
  async elements() {
    return this.page.run(QUERY, [this.steps]);
  }

  async count() {
    return (await this.elements()).length;
  }

  async all() {
    return Array.from({ length: await this.count() }, (_, i) => this.nth(i));
  }

  /** The one element this locator names, once it exists. More than one is a mistake in the test. */
  async element({ visible = false } = {}) {
    return eventually(
      async () => {
        const found = await this.elements();
        if (found.length === 0) throw new Error(`no element for ${JSON.stringify(this.steps)}`);
        if (found.length > 1) throw new Error(`${found.length} elements for ${JSON.stringify(this.steps)}`);
        if (visible && !(await this.page.run('return arguments[0].checkVisibility();', [found[0]])))
          throw new Error(`not visible: ${JSON.stringify(this.steps)}`);
        return found[0];
      },
      { giveUpMs: ACTION_WAIT_MS },
    );
  }

  async click() {
    const el = await this.element({ visible: true });
    await this.page.act(() => this.page.session.command('POST', `/element/${el[ELEMENT_KEY]}/click`, {}));
  }

  async fill(value) {
    const el = await this.element({ visible: true });
    const id = el[ELEMENT_KEY];
    await this.page.act(async () => {
      await this.page.session.command('POST', `/element/${id}/clear`, {});
      if (value !== '') await this.page.session.command('POST', `/element/${id}/value`, { text: value });
      // Clearing fires only "change"; the page listens for "input", which a user's deletion fires too.
      else await this.page.run("arguments[0].dispatchEvent(new InputEvent('input', { bubbles: true }));", [el]);
    });
  }

  async focus() {
    await this.page.run('arguments[0].focus();', [await this.element()]);
  }

  async press(combo) {
    await this.focus();
    await this.page.keyboard.press(combo);
  }

  async evaluate(fn, arg) {
    return fromWire(await this.page.run(scriptOf(fn, 2), [await this.element(), arg]));
  }
  async evaluateAll(fn, arg) {
    return fromWire(await this.page.run(scriptOf(fn, 1, true), [arg, ...(await this.elements())]));
  }

  innerText() {
    return this.evaluate((el) => el.innerText);
  }
  textContent() {
    return this.evaluate((el) => el.textContent);
  }
  inputValue() {
    return this.evaluate((el) => el.value);
  }
  getAttribute(name) {
    return this.evaluate((el, n) => el.getAttribute(n), name);
  }
  isDisabled() {
    return this.evaluate((el) => el.disabled === true);
  }
  boundingBox() {
    return this.evaluate((el) => {
      const r = el.getBoundingClientRect();
      return r.width || r.height ? { x: r.x, y: r.y, width: r.width, height: r.height } : null;
    });
  }
  allInnerTexts() {
    return this.evaluateAll((els) => els.map((el) => el.innerText));
  }

  /** Waits until the element is visible (the default), attached, hidden or detached. */
  async waitFor({ state = 'visible' } = {}) {
    await eventually(
      async () => {
        const found = await this.elements();
        const shown = found.length === 1 && (await this.page.run('return arguments[0].checkVisibility();', [found[0]]));
        const ok = { visible: shown, attached: found.length >= 1, hidden: !shown, detached: found.length === 0 }[state];
        if (!ok) throw new Error(`not ${state}: ${JSON.stringify(this.steps)}`);
      },
      { giveUpMs: ACTION_WAIT_MS },
    );
  }
}

/** A page of the real host: the main window's view, driven over `session`. */
export class HostPage {
  /**
   * @param {import('./webdriver.mjs').Session} session
   * @param {{ pid: number, close: () => Promise<void>, launches: () => Promise<string> }} host
   */
  constructor(session, host) {
    this.session = session;
    this.host = host;
    this.pageErrors = [];
    this.consoleErrors = [];
    this.initScripts = [];
    this.lastUrl = '';
    this.keyboard = {
      press: (combo) => this.act(() => this.session.command('POST', '/actions', { actions: keyActions(combo) })),
    };
    const pointer = (...actions) =>
      this.session.command('POST', '/actions', { actions: [{ type: 'pointer', id: 'mouse', actions }] });
    const to = (x, y) => ({ type: 'pointerMove', x: Math.round(x), y: Math.round(y) });
    this.mouse = {
      move: (x, y) => pointer(to(x, y)),
      click: (x, y) =>
        this.act(() => pointer(to(x, y), { type: 'pointerDown', button: 0 }, { type: 'pointerUp', button: 0 })),
    };
  }

  /** Runs a script in the page; element references in and out are WebDriver's. */
  async run(script, args = []) {
    const value = await this.session.command('POST', '/execute/sync', { script, args });
    await this.#collectErrors();
    return value;
  }

  /** Runs a command that may change the page, then notes where it is. */
  async act(command) {
    const value = await command();
    this.lastUrl = await this.session.command('GET', '/url');
    return value;
  }

  locator(css, options) {
    return new HostLocator(this, []).locator(css, options);
  }
  getByRole(role, options) {
    return new HostLocator(this, []).getByRole(role, options);
  }
  getByLabel(label, options) {
    return new HostLocator(this, []).getByLabel(label, options);
  }
  getByText(text, options) {
    return new HostLocator(this, []).getByText(text, options);
  }
  getByPlaceholder(text, options) {
    return new HostLocator(this, []).getByPlaceholder(text, options);
  }

  // Playwright's selector shorthands.
  click(selector) {
    return this.locator(selector).click();
  }
  focus(selector) {
    return this.locator(selector).focus();
  }
  $eval(selector, fn, arg) {
    return this.locator(selector).first().evaluate(fn, arg);
  }
  $$eval(selector, fn, arg) {
    return this.locator(selector).evaluateAll(fn, arg);
  }

  goBack() {
    return this.act(() => this.session.command('POST', '/back', {}));
  }
  goForward() {
    return this.act(() => this.session.command('POST', '/forward', {}));
  }

  url() {
    return this.lastUrl;
  }

  /**
   * Scripts to run before the page's own. WebDriver has no such hook, so
   * they run once the page has loaded and the page is loaded again: enough
   * for what they do here, which is to put settings into local storage.
   */
  async addInitScript(fn, arg) {
    this.initScripts.push([fn, arg]);
  }

  async goto(url) {
    await this.act(() => this.session.command('POST', '/url', { url }));
    if (this.initScripts.length && !this.initialised) {
      this.initialised = true;
      for (const [fn, arg] of this.initScripts) await this.run(scriptOf(fn, 1), [arg]);
      await this.reload();
    }
    await this.#watchErrors();
  }

  async reload() {
    await this.act(() => this.session.command('POST', '/refresh', {}));
    await this.#watchErrors();
  }

  async evaluate(fn, arg) {
    return fromWire(await this.run(scriptOf(fn, 1), [arg]));
  }

  async waitForFunction(fn, arg) {
    await eventually(
      async () => {
        if (!(await this.evaluate(fn, arg))) throw new Error(`still false: ${fn}`);
      },
      { giveUpMs: ACTION_WAIT_MS },
    );
  }

  async waitForLoadState() {
    await this.waitForFunction(() => document.readyState === 'complete');
  }

  /**
   * The window as the X server shows it. (The engine's own snapshot, which
   * WebDriver's screenshot uses, never completes where the page is painted
   * without composited layers.)
   */
  async screenshot({ path }) {
    const found = await run('xdotool', ['search', '--onlyvisible', '--pid', String(this.host.pid)]);
    const window = found.split(/\s+/).find(Boolean);
    if (!window) throw new Error(`no window of host ${this.host.pid} to take a picture of`);
    await run('import', ['-window', window, path]);
  }

  /** Sets the view's size (its inner width and height) by sizing the window around it. */
  async setViewportSize({ width, height }) {
    for (let attempt = 0; attempt < 3; attempt++) {
      const inner = await this.evaluate(() => [innerWidth, innerHeight]);
      if (inner[0] === width && inner[1] === height) return;
      const outer = await this.session.command('GET', '/window/rect');
      await this.session.command('POST', '/window/rect', {
        width: outer.width + width - inner[0],
        height: outer.height + height - inner[1],
      });
      await eventually(async () => {
        const now = await this.evaluate(() => [innerWidth, innerHeight]);
        if (now[0] === inner[0] && now[1] === inner[1]) throw new Error('the window has not resized yet');
      }).catch(() => {});
    }
    throw new Error(`the view could not be made ${width}×${height}`);
  }

  context() {
    return {
      close: () => this.host.close(),
      pages: () => [this],
      route: chromiumOnly('request interception'),
      newCDPSession: chromiumOnly('the debugging protocol'),
      waitForEvent: chromiumOnly('browser events'),
    };
  }

  get clock() {
    throw new ChromiumOnly('the fake clock');
  }

  route = chromiumOnly('request interception');
  waitForRequest = chromiumOnly('network events');
  waitForEvent = chromiumOnly('browser events');

  on(event) {
    // Errors are collected by #watchErrors; network and dialog events exist only in Chromium's protocol.
    if (event !== 'pageerror' && event !== 'console') throw new ChromiumOnly(`page.on('${event}')`);
  }

  /** Uncaught errors and console errors from here on reach pageErrors and consoleErrors. */
  async #watchErrors() {
    await this.session.command('POST', '/execute/sync', {
      script: `if (!window.__e2eSeen) {
        const seen = (window.__e2eSeen = { errors: [], console: [] });
        addEventListener('error', (e) => seen.errors.push(String(e.message)));
        addEventListener('unhandledrejection', (e) => seen.errors.push(String(e.reason?.message ?? e.reason)));
        // The engine reports refusals of its content policy on its console, as Chromium does.
        addEventListener('securitypolicyviolation', (e) =>
          seen.console.push('Content Security Policy: refused ' + e.blockedURI + ' (' + e.violatedDirective + ')'));
        const error = console.error.bind(console);
        console.error = (...args) => { seen.console.push(args.map(String).join(' ')); error(...args); };
      }`,
      args: [],
    });
  }

  async #collectErrors() {
    const seen = await this.session
      .command('POST', '/execute/sync', {
        script:
          'const s = window.__e2eSeen; if (!s) return null; const out = { errors: s.errors.splice(0), console: s.console.splice(0) }; return out;',
        args: [],
      })
      .catch(() => null);
    if (!seen) return;
    this.pageErrors.push(...seen.errors);
    this.consoleErrors.push(...seen.console);
  }
}

export { WebDriverError };
