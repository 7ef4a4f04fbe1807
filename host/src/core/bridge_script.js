// The host bridge, the event facility and the URL opener's link-click handler.
// Injected at document start into every page load of the window, before the
// page's own scripts. The host fills the marked slots once at start-up.
(function () {
  'use strict';
  if ('__HOST_BRIDGE__' in window) return;

  const encode = %%ENCODE%%;
  const os = %%OS%%;
  const streamCommand = %%STREAM_COMMAND%%;
  const key = %%KEY%%;

  // Captured now, so that page code running later cannot wrap them and read
  // the key out of a message.
  const handlers = window.webkit && window.webkit.messageHandlers;
  const channel = handlers && handlers.hostBridge;
  const post = channel ? channel.postMessage.bind(channel) : null;
  const parse = JSON.parse;
  const PromiseCtor = Promise;

  function failureText(error) {
    if (error && typeof error === 'object' && typeof error.message === 'string') {
      return error.message;
    }
    return String(error);
  }

  // Resolves with the command's result, decoded from JSON, or rejects with
  // the host's failure text. A call the host does not answer (a message it
  // dropped) never settles.
  function invoke(cmd, args = {}, options) {
    void options;  // accepted for callers that pass it; nothing here uses it
    return new PromiseCtor((resolve, reject) => {
      if (!post) {
        reject('host bridge is not available');
        return;
      }
      // The host drops malformed messages unanswered; refuse them here, where
      // the caller can still be told why.
      if (typeof cmd !== 'string') {
        reject('command name must be a string');
        return;
      }
      if (args === null || typeof args !== 'object' || Array.isArray(args)) {
        reject('arguments of ' + cmd + ' must be an object');
        return;
      }
      let text;
      try {
        text = encode({ key, cmd, args });
      } catch (error) {
        reject('cannot encode the arguments of ' + String(cmd) + ': ' + failureText(error));
        return;
      }
      post(text).then(
        (reply) => {
          // Every answer is a JSON text. Anything else means the host released
          // the call unanswered: leave the promise pending as it was dropped.
          if (typeof reply !== 'string') return;
          let value;
          try {
            value = parse(reply);
          } catch (error) {
            reject('malformed reply to ' + String(cmd));
            return;
          }
          resolve(value);
        },
        (error) => reject(failureText(error)),
      );
    });
  }

  // Page-side events: handlers by name; the host may emit into them too.
  const listeners = new Map();
  function listen(name, handler) {
    if (typeof handler !== 'function') throw new TypeError('handler must be a function');
    if (!listeners.has(name)) listeners.set(name, new Set());
    const entry = { handler };
    listeners.get(name).add(entry);
    return () => {
      const set = listeners.get(name);
      if (set) set.delete(entry);
    };
  }
  function emit(name, payload) {
    const set = listeners.get(name);
    if (!set) return;
    for (const entry of [...set]) {
      try {
        entry.handler({ event: name, payload });
      } catch (error) {
        // One failing handler must not keep the others from running.
        queueMicrotask(() => {
          throw error;
        });
      }
    }
  }

  const bridge = Object.freeze({
    invoke,
    os,
    events: Object.freeze({ listen, emit }),
    readStream: (id) => invoke(streamCommand, { id }),
  });
  Object.defineProperty(window, '__HOST_BRIDGE__', {
    value: bridge,
    writable: false,
    configurable: false,
    enumerable: false,
  });

  // The URL opener's link-click handler. It runs in the bubbling phase, after
  // the page's own handlers, and opens outside links in the default browser.
  const openableSchemes = ['http:', 'https:', 'mailto:', 'tel:'];

  // SVG anchors expose href and target as animated strings.
  function attributeText(value) {
    if (typeof value === 'string') return value;
    if (value && typeof value.baseVal === 'string') return value.baseVal;
    return '';
  }

  window.addEventListener('click', (event) => {
    if (event.defaultPrevented || event.button !== 0 || event.metaKey || event.altKey) return;
    const anchor = event
      .composedPath()
      .find((node) => typeof node.tagName === 'string' && node.tagName.toUpperCase() === 'A');
    if (!anchor) return;
    const address = attributeText(anchor.href);
    if (!address) return;
    if (attributeText(anchor.target) !== '_blank' && !event.ctrlKey && !event.shiftKey) return;
    let url;
    try {
      url = new URL(address, document.baseURI);
    } catch (error) {
      return;
    }
    if (!openableSchemes.includes(url.protocol)) return;
    event.preventDefault();
    invoke('opener.open_url', { url: url.href }).catch(() => {});
  });
})();
