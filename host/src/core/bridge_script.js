// The host bridge, the event facility and the URL opener's link-click handler.
// Injected at document start into every page load of the window, before the
// page's own scripts. The host fills the marked slots once at start-up.
//
// The key must stay out of reach of page script, whatever it does to built-in
// prototypes and globals after this script has run. So every built-in used
// below is captured now and called through the captured Reflect.apply; the
// key is only ever concatenated as a string (no property lookups, no
// toJSON, no Symbol.toPrimitive); no object that holds the key is built; and
// the functions the page can reach are bound copies, whose source text reads
// "[native code]".
(function () {
  'use strict';
  if ('__HOST_BRIDGE__' in window) return;

  const encode = $$ENCODE$$;
  const os = $$OS$$;
  const streamCommand = $$STREAM_COMMAND$$;
  const key = $$KEY$$;

  const apply = Reflect.apply;
  const bind = Function.prototype.bind;
  const call = (fn, self, ...args) => apply(fn, self, args);
  const then = Promise.prototype.then;
  const PromiseCtor = Promise;
  const parse = JSON.parse;
  const StringCtor = String;
  const TypeErrorCtor = TypeError;
  const isArray = Array.isArray;
  const freeze = Object.freeze;
  const createObject = Object.create;
  const keysOf = Object.keys;
  const defineProperty = Object.defineProperty;
  const queueTask = queueMicrotask;
  const URLCtor = URL;
  const composedPath = Event.prototype.composedPath;
  const preventDefault = Event.prototype.preventDefault;
  const toUpperCase = String.prototype.toUpperCase;
  const addListener = EventTarget.prototype.addEventListener;
  const removeListener = EventTarget.prototype.removeEventListener;
  const dispatch = EventTarget.prototype.dispatchEvent;
  const MouseEventCtor = MouseEvent;
  const CustomEventCtor = CustomEvent;
  const eventDetail = Object.getOwnPropertyDescriptor(CustomEvent.prototype, 'detail').get;

  // The host's message handler lives in a script world of its own, which
  // page script cannot enter (bridge_relay.js). This script reaches it
  // through an element that is never in the document, whose events only this
  // script and that world listen to: it hands that world the element now,
  // before any page script runs. The events are dispatched synchronously, so
  // a call costs no task and no trip through another process; no page script
  // can reach the element to read a message (and the key in it) or to forge
  // an answer.
  const line = document.createElement('span');
  const offerInit = createObject(null);
  offerInit.relatedTarget = line;
  offerInit.cancelable = true;
  const offer = () => call(dispatch, window, new MouseEventCtor('host-bridge-offer', offerInit));
  // The relay takes the element by cancelling the offer. Until it has run,
  // the offer waits for its ask, once.
  if (offer()) {
    const ask = () => {
      call(removeListener, window, 'host-bridge-ask', ask, true);
      offer();
    };
    call(addListener, window, 'host-bridge-ask', ask, true);
  }

  // Calls waiting for their answer, by id; each settles once.
  const waiting = createObject(null);
  let nextCallId = 0;
  call(addListener, line, 'host-bridge-answer', (event) => {
    let answer;
    try {
      answer = parse(call(eventDetail, event));
    } catch (error) {
      return;
    }
    if (!isArray(answer) || answer.length !== 3) return;
    const slot = 'c' + StringCtor(answer[0]);
    if (!(slot in waiting)) return;
    const settle = waiting[slot];
    delete waiting[slot];
    settle(answer[1] === true, answer[2]);
  });
  // Posts one message text to the host; `settle(ok, value)` gets its answer.
  // The text is only ever concatenated, like the key inside it, and the
  // event's options have no prototype: no accessor the page puts on
  // Object.prototype is asked for an option and handed the options.
  function post(text, settle) {
    const id = nextCallId++;
    waiting['c' + id] = settle;
    const init = createObject(null);
    init.detail = id + ' ' + text;
    call(dispatch, line, new CustomEventCtor('host-bridge-call', init));
  }

  function failureText(error) {
    if (error && typeof error === 'object' && typeof error.message === 'string') {
      return error.message;
    }
    return StringCtor(error);
  }

  // Resolves with the command's result, decoded from JSON, or rejects with
  // the host's failure text. A call the host does not answer (a message it
  // dropped) never settles.
  function invoke(cmd, args = {}, options) {
    void options; // accepted for callers that pass it; nothing here uses it
    return new PromiseCtor((resolve, reject) => {
      // The host drops malformed messages unanswered; refuse them here, where
      // the caller can still be told why.
      if (typeof cmd !== 'string') {
        reject('command name must be a string');
        return;
      }
      if (args === null || typeof args !== 'object' || isArray(args)) {
        reject('arguments of ' + cmd + ' must be an object');
        return;
      }
      let text;
      try {
        text = encode(key, cmd, args);
      } catch (error) {
        reject('cannot encode the arguments of ' + cmd + ': ' + failureText(error));
        return;
      }
      post(text, (ok, reply) => {
        if (!ok) {
          reject(failureText(reply));
          return;
        }
        // Every answer is a JSON text. Anything else means the host released
        // the call unanswered: leave the promise pending as it was dropped.
        if (typeof reply !== 'string') return;
        let value;
        try {
          value = parse(reply);
        } catch (error) {
          reject('malformed reply to ' + cmd);
          return;
        }
        resolve(value);
      });
    });
  }

  // Page-side events: handlers by name; the host may emit into them too.
  // Plain objects without a prototype, read with Object.keys, so that no
  // replaced Map, Set or iterator method sees the handlers.
  const listeners = createObject(null);
  let nextListenerId = 0;
  function listen(name, handler) {
    if (typeof handler !== 'function') throw new TypeErrorCtor('handler must be a function');
    const slot = 'e' + StringCtor(name);
    if (!(slot in listeners)) listeners[slot] = createObject(null);
    const id = 'h' + nextListenerId++;
    listeners[slot][id] = handler;
    return () => {
      if (slot in listeners) delete listeners[slot][id];
    };
  }
  function emit(name, payload) {
    const slot = 'e' + StringCtor(name);
    if (!(slot in listeners)) return;
    const set = listeners[slot];
    const ids = keysOf(set);
    for (let i = 0; i < ids.length; i++) {
      const handler = set[ids[i]];
      if (typeof handler !== 'function') continue;
      try {
        handler({ event: name, payload });
      } catch (error) {
        // One failing handler must not keep the others from running.
        queueTask(() => {
          throw error;
        });
      }
    }
  }
  const readStream = (id) => invoke(streamCommand, { id });

  const hidden = (fn) => call(bind, fn, undefined);
  const bridge = freeze({
    invoke: hidden(invoke),
    os,
    events: freeze({ listen: hidden(listen), emit: hidden(emit) }),
    readStream: hidden(readStream),
  });
  defineProperty(window, '__HOST_BRIDGE__', {
    value: bridge,
    writable: false,
    configurable: false,
    enumerable: false,
  });

  // The URL opener's link-click handler. It runs in the bubbling phase, after
  // the page's own handlers, and opens outside links in the default browser.
  // When the host cannot open one, it emits the open-failed event with
  // { url, message }.
  const openableSchemes = freeze($$OPENABLE_SCHEMES$$);

  // SVG anchors expose href and target as animated strings.
  function attributeText(value) {
    if (typeof value === 'string') return value;
    if (value && typeof value.baseVal === 'string') return value.baseVal;
    return '';
  }

  function anchorOf(event) {
    const path = call(composedPath, event);
    for (let i = 0; i < path.length; i++) {
      const node = path[i];
      if (typeof node.tagName === 'string' && call(toUpperCase, node.tagName) === 'A') return node;
    }
    return null;
  }

  window.addEventListener('click', (event) => {
    if (event.defaultPrevented || event.button !== 0 || event.metaKey || event.altKey) return;
    const anchor = anchorOf(event);
    if (!anchor) return;
    const address = attributeText(anchor.href);
    if (!address) return;
    if (attributeText(anchor.target) !== '_blank' && !event.ctrlKey && !event.shiftKey) return;
    let url;
    try {
      url = new URLCtor(address, document.baseURI);
    } catch (error) {
      return;
    }
    const scheme = url.protocol;
    let openable = false;
    for (let i = 0; i < openableSchemes.length; i++) {
      if (openableSchemes[i] === scheme) openable = true;
    }
    if (!openable) return;
    call(preventDefault, event);
    const href = url.href;
    // The user clicked and expects something to happen: a failed hand-off is
    // announced on the bridge's own events, where the page can show it.
    call(then, invoke($$OPEN_URL_COMMAND$$, { url: href }), undefined, (message) =>
      emit($$OPEN_FAILED_EVENT$$, { url: href, message }),
    );
  });
})();
