// The bridge's relay to the host. Runs at document start in the host's own
// script world, the only world where the bridge's message handler exists: page
// script cannot post to the handler at all, so a page that floods it costs the
// host nothing. The page's bridge script hands this world one end of a
// MessageChannel before any page script runs; every call arrives on it as
// "<id> <message>" and its answer goes back as [id, ok, value]. A call the
// host never answers is never answered here either.
(function () {
  'use strict';
  const handler = window.webkit.messageHandlers.hostBridge;

  function connect(port) {
    port.onmessage = (event) => {
      const text = event.data;
      if (typeof text !== 'string') return;
      const space = text.indexOf(' ');
      if (space < 1) return;
      const id = text.slice(0, space);
      let sent;
      try {
        sent = handler.postMessage(text.slice(space + 1));
      } catch (error) {
        port.postMessage([id, false, 'the host bridge refused the message']);
        return;
      }
      sent.then(
        (reply) => port.postMessage([id, true, reply]),
        (error) =>
          port.postMessage([id, false, error && typeof error.message === 'string' ? error.message : String(error)]),
      );
    };
  }

  // Whichever of the two scripts runs second completes the hand-over, so the
  // order in which the engine runs the worlds' scripts does not matter. Both
  // listeners go once the port is taken: page script, which runs later, finds
  // nobody to offer it a port or to take one from it.
  function take(event) {
    if (event.ports.length !== 1) return;
    window.removeEventListener('host-bridge-offer', take, true);
    event.preventDefault();
    event.stopImmediatePropagation();
    connect(event.ports[0]);
  }
  window.addEventListener('host-bridge-offer', take, true);
  window.dispatchEvent(new Event('host-bridge-ask'));
})();
