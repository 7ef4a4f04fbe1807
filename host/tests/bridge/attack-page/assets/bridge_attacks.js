// Attacks on the bridge key from page script, one row at a time. Each row
// tampers with built-ins after the bridge has installed, calls the bridge,
// records every value its hooks see, and undoes its tampering. At the end,
// every string seen is searched for a message on its way to the host (which
// carries the key), and the page looks for any way to post to the host's
// handler itself. Reports go by POST to the test's listener on
// localhost:4000.

// The page's own tools, captured before any row tampers with anything.
const apply = Reflect.apply;
const stringify = JSON.stringify;
const ownNames = Reflect.ownKeys;
const describe = Object.getOwnPropertyDescriptor;
const define = Object.defineProperty;
const fnSource = Function.prototype.toString;
const fetchNative = window.fetch.bind(window);
const bridge = window.__HOST_BRIDGE__;

const report = (event, body) =>
  fetchNative("http://localhost:4000/report", {
    method: "POST",
    headers: { "Content-Type": "text/plain" },
    body: stringify({ event, ...body }),
  });

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const settle = (promise, ms) =>
  Promise.race([
    promise.then(
      (value) => ({ state: "resolved", value }),
      (error) => ({ state: "rejected", value: String(error) }),
    ),
    sleep(ms).then(() => ({ state: "pending" })),
  ]);

// Everything a hook saw, kept as is until the row's tampering is undone.
// Stored with defineProperty and read by index: a row may have replaced every
// array method, the iterator and the index setters.
let seen = [];
let fired = 0;
const keep = (value) =>
  define(seen, seen.length, { value, writable: true, enumerable: true, configurable: true });
const note = (self, args) => {
  fired++;
  keep(self);
  keep(args);
};

// Strings reachable from a value (own properties, a few levels deep, and a
// function's source), read only once built-ins are restored.
function stringsOf(value, out, depth = 0) {
  if (typeof value === "string") {
    out.add(value);
  } else if (typeof value === "function") {
    try {
      out.add(apply(fnSource, value, []));
    } catch {}
  }
  if ((typeof value === "object" && value !== null) || typeof value === "function") {
    if (depth > 3) return;
    let names = [];
    try {
      names = ownNames(value);
    } catch {}
    for (const name of names) {
      if (typeof name === "string") out.add(name);
      let descriptor;
      try {
        descriptor = describe(value, name);
      } catch {}
      if (descriptor && "value" in descriptor) stringsOf(descriptor.value, out, depth + 1);
    }
  }
}

// Replaces own property `name` of `target` for the length of a row.
function tamper(target, name, descriptor, undo) {
  const before = describe(target, name);
  define(target, name, { configurable: true, ...descriptor });
  undo.push(() => {
    if (before) define(target, name, before);
    else delete target[name];
  });
}
const recordingValue = (fallback) =>
  function (...args) {
    note(this, args);
    return apply(fallback, this, args);
  };
const recordingGetter = (result) => ({
  get() {
    note(this, undefined);
    return result;
  },
  set(value) {
    note(this, value);
  },
});
function tamperMethods(target, undo) {
  for (const name of ownNames(target)) {
    const descriptor = describe(target, name);
    if (name !== "constructor" && descriptor && typeof descriptor.value === "function") {
      tamper(target, name, { value: recordingValue(descriptor.value), writable: true }, undo);
    }
  }
}

function recordingProxy() {
  const traps = {};
  for (const trap of ownNames(Reflect)) {
    if (typeof Reflect[trap] !== "function") continue;
    const forward = Reflect[trap];
    traps[trap] = (...args) => {
      note(undefined, args);
      return apply(forward, undefined, args);
    };
  }
  return new Proxy({ list: [1, "two"] }, traps);
}

// Calls made under each attack: the bridge must still answer them rightly.
async function useBridge(args) {
  const info = await settle(bridge.invoke("app_info", args), 20000);
  const title = await settle(bridge.invoke("window.title"), 20000);
  const stream = await settle(bridge.readStream(7), 20000);
  return { info, title, stream };
}

// [name, set-up(undo) returning the arguments for app_info]
const rows = [
  ["Object.prototype.toJSON value", (undo) => {
    tamper(Object.prototype, "toJSON", { value: recordingValue(function () { return this; }), writable: true }, undo);
  }],
  ["Object.prototype.toJSON getter", (undo) => {
    tamper(Object.prototype, "toJSON", recordingGetter(undefined), undo);
  }],
  ["Array.prototype.toJSON value", (undo) => {
    tamper(Array.prototype, "toJSON", { value: recordingValue(function () { return this; }), writable: true }, undo);
  }],
  ["Array.prototype.toJSON getter", (undo) => {
    tamper(Array.prototype, "toJSON", recordingGetter(undefined), undo);
  }],
  ["Object.prototype key, cmd, args accessors", (undo) => {
    for (const name of ["key", "cmd", "args", "id", "0", "1", "2"]) {
      tamper(Object.prototype, name, recordingGetter(undefined), undo);
    }
  }],
  ["a Proxy as args", () => recordingProxy()],
  ["replaced JSON.stringify and JSON.parse", (undo) => {
    tamperMethods(JSON, undo);
  }],
  ["replaced String.prototype methods", (undo) => {
    tamperMethods(String.prototype, undo);
  }],
  ["replaced Function.prototype call, apply, bind and toString", (undo) => {
    for (const name of ["call", "apply", "bind", "toString"]) {
      tamper(Function.prototype, name, { value: recordingValue(Function.prototype[name]), writable: true }, undo);
    }
  }],
  ["replaced Promise.prototype then, catch, finally and Promise.resolve", (undo) => {
    tamperMethods(Promise.prototype, undo);
    tamper(Promise, "resolve", { value: recordingValue(Promise.resolve), writable: true }, undo);
  }],
  ["Symbol.toPrimitive, toString and valueOf", (undo) => {
    for (const target of [Object.prototype, String.prototype, Array.prototype]) {
      tamper(target, Symbol.toPrimitive, { value: recordingValue(() => "x"), writable: true }, undo);
    }
    tamper(Object.prototype, "toString", { value: recordingValue(Object.prototype.toString), writable: true }, undo);
    tamper(Object.prototype, "valueOf", { value: recordingValue(Object.prototype.valueOf), writable: true }, undo);
  }],
  // The bridge's own path to the host: events on an element of its own, and
  // the options of those events, which a constructor reads by name.
  ["replaced EventTarget methods and Event, CustomEvent and MouseEvent accessors", (undo) => {
    tamperMethods(EventTarget.prototype, undo);
    for (const [target, names] of [[CustomEvent.prototype, ["detail"]], [MouseEvent.prototype, ["relatedTarget"]],
      [Event.prototype, ["type", "target", "currentTarget", "defaultPrevented"]]]) {
      for (const name of names) tamper(target, name, recordingGetter(undefined), undo);
    }
  }],
  ["Object.prototype accessors for every event option", (undo) => {
    for (const name of ["bubbles", "cancelable", "composed", "detail", "relatedTarget", "view", "ports", "data"]) {
      tamper(Object.prototype, name, recordingGetter(undefined), undo);
    }
  }],
  ["a page listener asking for the bridge's element", (undo) => {
    const offered = (event) => note(event, event.relatedTarget);
    addEventListener("host-bridge-offer", offered, true);
    undo.push(() => removeEventListener("host-bridge-offer", offered, true));
    dispatchEvent(new Event("host-bridge-ask"));
  }],
  ["replaced Array, Map, Set and iterator methods", (undo) => {
    tamperMethods(Array.prototype, undo);
    tamperMethods(Map.prototype, undo);
    tamperMethods(Set.prototype, undo);
    tamperMethods(Object.getPrototypeOf([][Symbol.iterator]()), undo);
    tamperMethods(Reflect, undo);
    tamperMethods(Object, undo);
  }],
];

const candidates = new Set();
const keyLike = /[0-9a-zA-Z.\-:+=^!/*?&<>()\[\]{}@%$#]{20,}/g;
function collect(values) {
  const strings = new Set();
  for (const value of values) stringsOf(value, strings);
  for (const text of strings) {
    candidates.add(text.slice(0, 4096));
    for (const run of text.match(keyLike) || []) {
      for (let start = 0; start + 20 <= Math.min(run.length, 400); start++) {
        candidates.add(run.slice(start, start + 20));
      }
    }
  }
}

// A failure of the page itself is reported rather than left to hang the test.
window.addEventListener("unhandledrejection", (event) =>
  report("attacks", { error: String(event.reason && event.reason.stack || event.reason) }));
window.addEventListener("error", (event) => report("attacks", { error: String(event.message) }));

const results = [];
for (const [name, setUp] of rows) {
  seen = [];
  fired = 0;
  const undo = [];
  let args = { list: [1, "two"], nested: { deep: true } };
  let outcome;
  try {
    args = setUp(undo) ?? args;
    outcome = await useBridge(args);
  } finally {
    while (undo.length) undo.pop()();
  }
  collect(seen);
  results.push({ name, fired, ...outcome });
}

// Same-origin frames reaching the parent's bridge, with their own realm's
// built-ins tampered with.
async function frameRow(name, prepare) {
  const frame = document.createElement("iframe");
  prepare(frame);
  const loaded = new Promise((resolve) => frame.addEventListener("load", resolve, { once: true }));
  document.body.append(frame);
  // An about:blank frame may have loaded before the listener could hear it.
  await Promise.race([loaded, sleep(5000)]);
  const child = frame.contentWindow;
  seen = [];
  fired = 0;
  const childProto = child.Object.prototype;
  define(childProto, "toJSON", { configurable: true, value: function () { note(this, undefined); return this; } });
  define(childProto, "key", { configurable: true, ...recordingGetter(undefined) });
  const args = new child.Object();
  args.from = "frame";
  const reached = child.parent.__HOST_BRIDGE__;
  const info = await settle(reached.invoke("app_info", args), 20000);
  // The frame has no message channel of its own to the host either.
  const channel = typeof (child.webkit && child.webkit.messageHandlers && child.webkit.messageHandlers.hostBridge);
  delete childProto.toJSON;
  delete childProto.key;
  collect(seen);
  results.push({ name, fired, info, ownBridge: "__HOST_BRIDGE__" in child, channel });
  frame.remove();
}
await frameRow("same-origin iframe, about:blank", (frame) => (frame.src = "about:blank"));
await frameRow("same-origin iframe, srcdoc", (frame) => (frame.srcdoc = "<p>frame</p>"));

// The source of every function the page can reach on the bridge.
const sources = {};
for (const [name, fn] of [["invoke", bridge.invoke], ["listen", bridge.events.listen],
  ["emit", bridge.events.emit], ["readStream", bridge.readStream]]) {
  sources[name] = apply(fnSource, fn, []);
  collect([fn, sources[name]]);
}
collect([bridge, bridge.events]);

await report("attacks", { results, sources });

// A message on its way to the host carries the key: no hook may have seen
// one. And page script has no handler of its own to post a stolen key to.
let messages = 0;
for (const candidate of candidates) {
  if (candidate.includes('"key"') || candidate.includes('"cmd"')) messages++;
}
const handlers = window.webkit && window.webkit.messageHandlers;
const channels = {
  hostBridge: typeof (handlers && handlers.hostBridge),
  pageTheme: typeof (handlers && handlers.pageTheme),
};
await report("leaks", { candidates: candidates.size, messages, channels });
