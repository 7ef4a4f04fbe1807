// The bridge's relay to the host. Runs at document start in the host's own
// script world, the only world where the bridge's message handler exists: page
// script cannot post to the handler at all, so a page that floods it costs the
// host nothing. The page's bridge script hands this world an element that is
// never in the document before any page script runs; every call arrives as a
// "host-bridge-call" event on it, with "<id> <message>" as its detail, and its
// answer goes back as a "host-bridge-answer" event whose detail is the JSON
// text of [id, ok, value]. A call the host never answers is never answered
// here either.
(function () {
  'use strict';
  const handler = window.webkit.messageHandlers.hostBridge;

  function connect(line) {
    const answer = (id, ok, value) =>
      line.dispatchEvent(new CustomEvent('host-bridge-answer', { detail: JSON.stringify([id, ok, value]) }));
    line.addEventListener('host-bridge-call', (event) => {
      const text = event.detail;
      if (typeof text !== 'string') return;
      const space = text.indexOf(' ');
      if (space < 1) return;
      const id = text.slice(0, space);
      let sent;
      try {
        sent = handler.postMessage(text.slice(space + 1));
      } catch (error) {
        answer(id, false, 'the host bridge refused the message');
        return;
      }
      sent.then(
        (reply) => answer(id, true, reply),
        (error) => answer(id, false, error && typeof error.message === 'string' ? error.message : String(error)),
      );
    });
  }

  // Whichever of the two scripts runs second completes the hand-over, so the
  // order in which the engine runs the worlds' scripts does not matter. Both
  // listeners go once the element is taken: page script, which runs later,
  // finds nobody to offer it one or to take one from it.
  function take(event) {
    if (!(event.relatedTarget instanceof Element)) return;
    window.removeEventListener('host-bridge-offer', take, true);
    event.preventDefault();
    event.stopImmediatePropagation();
    connect(event.relatedTarget);
  }
  window.addEventListener('host-bridge-offer', take, true);
  window.dispatchEvent(new Event('host-bridge-ask'));
})();
